// The page's own words in a status line, with a button when there is something to do
// about them: action { label, run }.
export function say(where, text, action) {
  where.replaceChildren(text);
  if (action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    button.addEventListener('click', action.run);
    where.append(' ', button);
  }
}
