import type { UpdatePost } from "../../updates/posts";

export type SkillChip = { key: string; label: string };

const keyLabel = (post: UpdatePost) => post.title?.trim() || post.skill.slice(post.skill.indexOf(":") + 1);

/** One chip per skill, in the order the skills first appear; none when the posts are of one skill. */
export function skillChips(posts: UpdatePost[]): SkillChip[] {
  const chips: SkillChip[] = [];
  for (const post of posts) if (!chips.some((chip) => chip.key === post.skill)) chips.push({ key: post.skill, label: keyLabel(post) });
  return chips.length > 1 ? chips : [];
}

/** The chosen skill while it still occurs, else all. */
export function chosenSkill(posts: UpdatePost[], chosen: string | null): string | null {
  return chosen && posts.some((post) => post.skill === chosen) ? chosen : null;
}

/** The posts shown, in the site's order, each marked when it is its skill's first. */
export function shownPosts(posts: UpdatePost[], chosen: string | null): { post: UpdatePost; latest: boolean }[] {
  const firsts = new Set<string>();
  const marked = posts.map((post) => {
    const latest = !firsts.has(post.skill);
    firsts.add(post.skill);
    return { post, latest };
  });
  const skill = chosenSkill(posts, chosen);
  return skill ? marked.filter((entry) => entry.post.skill === skill) : marked;
}
