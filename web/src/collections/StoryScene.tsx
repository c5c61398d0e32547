import type { SceneId } from "./storyData";

/** A small pixel scene for a story; its colours come from the story tokens of the theme. */
export function StoryScene({ scene, variant }: { scene: SceneId; variant: "hero" | "tile" }) {
  return (
    <span className="story-scene" data-scene={scene} data-variant={variant} aria-hidden="true">
      <span className="story-scene-sky" />
      <span className="story-scene-ground" />
      <span className="story-scene-prop" />
      <span className="story-scene-light" />
    </span>
  );
}
