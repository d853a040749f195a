// A link that repeats a run: index.html?program=gen_normal starts that program at once;
// &answers=0,200,10,2 types those answers as it waits, &args=--lang+en gives it
// arguments. A link is a stranger's: its answers are bounded.
import { Programs } from './host.mjs';

const MostLinkAnswers = 32;
const LongestLinkAnswer = 80;

// The run a page's address asks for: { program, answers, args } (args undefined when the
// link names none), { program, refused: true } for a link whose answers are longer than
// any the programs ask for, or null when it names no program of the page.
export function linkedRun(query) {
  const program = query.get('program');
  if (!Programs.some((p) => p.name === program)) return null;
  const answers = query.get('answers')?.split(',') ?? [];
  const args = query.get('args')?.split(' ').filter((a) => a !== '');
  if (answers.length > MostLinkAnswers || args?.length > MostLinkAnswers ||
      [...answers, ...(args ?? [])].some((a) => a.length > LongestLinkAnswer)) {
    return { program, refused: true };
  }
  return { program, answers, args };
}

// The link of a run: its program, its arguments and the answers typed, without the Enter
// of the final wait.
export function linkOf({ program, args, answers }) {
  const given = [...answers];
  while (given.length > 0 && given[given.length - 1] === '') given.pop();
  const query = new URLSearchParams({ program });
  if (given.length > 0) query.set('answers', given.join(','));
  if (args.length > 0) query.set('args', args.join(' '));
  return `${location.origin}${location.pathname}?${query}`;
}
