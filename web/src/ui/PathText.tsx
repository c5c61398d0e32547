const isSeparator = (character: string) => character === "/" || character === "\\";

/**
 * Where the part of a path that is never cut begins: its last two parts with the separator before them
 * ("/.claude/skills" of "/home/ada/.claude/skills"), which is where the paths of different agents differ.
 * A trailing separator stays with them.
 */
export function pathTailStart(path: string): number {
  let end = path.length;
  while (end > 0 && isSeparator(path[end - 1])) end -= 1;
  const separators: number[] = [];
  for (let index = 0; index < end; index += 1) if (isSeparator(path[index])) separators.push(index);
  if (separators.length === 0) return 0;
  return separators.length === 1 ? separators[0] : separators[separators.length - 2];
}

/**
 * A path on one line that, when it does not fit, gives up characters from its middle: the start (the home
 * folder) and the end stay, with an ellipsis between. The whole path is its text and its tooltip.
 */
export function PathText({ path }: { path: string }) {
  const cut = pathTailStart(path);
  return (
    <span className="ui-path" title={path}>
      <span className="ui-path-head">{path.slice(0, cut)}</span>
      <span className="ui-path-tail">{path.slice(cut)}</span>
    </span>
  );
}
