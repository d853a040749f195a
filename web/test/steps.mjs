// The browser tests' steps: each runs on, whatever the one before it did, says "ok" or
// "FAIL" with its error, and the failures are kept for the end. prefix() names the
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
  return { failures, step };
}
