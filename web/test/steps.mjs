// The browser tests' steps: each runs on, whatever the one before it did, says "ok" or
// "FAIL" with its error, and the failures are told at the end. prefix() names the
// browser a step runs in, where there are several.
export function makeSteps(prefix = () => '') {
  const failures = [];
  async function step(name, body) {
    const named = prefix() ? `${prefix()}: ${name}` : name;
    try {
      await body();
      console.log(`ok   ${named}`);
    } catch (e) {
      failures.push(named);
      console.log(`FAIL ${named}\n${e.stack ?? e}`);
    }
  }
  // The last line: what failed, ending the process with 1, or that all passed.
  function end(what) {
    if (failures.length > 0) {
      console.log(`${what}: ${failures.length} failed: ${failures.join('; ')}`);
      process.exit(1);
    }
    console.log(`${what} passed`);
  }
  return { step, end };
}
