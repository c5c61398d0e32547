import { useState } from "react";

export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (const character of text) {
    hash ^= character.charCodeAt(0);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

export type IdenticonCells = { colour: number; cell: number; margin: number; cells: [number, number][] };

export function identiconCells(name: string, size: number): IdenticonCells {
  const hash = fnv1a(name);
  const colour = ((hash >>> 24) % 8) + 1;
  const cell = size >= 48 ? Math.floor(size / 8) : Math.floor(size / 6);
  const margin = (size - 5 * cell) / 2;
  const cells: [number, number][] = [];
  for (let u = 0; u < 5; u += 1) {
    for (let h = 0; h < 3; h += 1) {
      if ((hash >>> (3 + 3 * u + h)) & 1) {
        cells.push([h, u]);
        if (h < 2) cells.push([4 - h, u]);
      }
    }
  }
  return { colour, cell, margin, cells };
}

export function sizeClass(size: number): "xs" | "sm" | "md" {
  return size <= 20 ? "xs" : size <= 24 ? "sm" : "md";
}

export function Identicon({ name, size = 36 }: { name: string; size?: number }) {
  const { colour, cell, margin, cells } = identiconCells(name, size);
  return (
    <svg className="ui-identicon" data-size={sizeClass(size)} width={size} height={size} viewBox={`0 0 ${size} ${size}`} aria-hidden="true">
      <rect width={size} height={size} fill="var(--sys-sigil-bg)" />
      {cells.map(([x, y]) => (
        <rect key={`${x}-${y}`} x={margin + x * cell} y={margin + y * cell} width={cell} height={cell} fill={`var(--sys-sigil-${colour})`} />
      ))}
    </svg>
  );
}

const GITHUB_NAME = /^[a-z0-9][a-z0-9-]{0,38}$/i;

export function validGithubName(owner: string): boolean {
  return GITHUB_NAME.test(owner);
}

export function Avatar({
  owner,
  size = 36,
  remote = true,
  shape = "square",
}: {
  owner: string;
  size?: number;
  remote?: boolean;
  shape?: "square" | "circle";
}) {
  const [state, setState] = useState<"loading" | "loaded" | "dropped">("loading");
  const showPicture = remote && validGithubName(owner) && state !== "dropped";
  return (
    <span className="ui-avatar" data-size={sizeClass(size)} data-shape={shape} data-loaded={state === "loaded" ? "" : undefined} aria-hidden="true" style={{ width: size, height: size }}>
      <Identicon name={owner} size={size} />
      {showPicture ? (
        <img
          src={`https://github.com/${owner}.png?size=${size * 2}`}
          alt=""
          width={size}
          height={size}
          loading="lazy"
          referrerPolicy="no-referrer"
          draggable={false}
          onLoad={(event) => {
            const img = event.currentTarget;
            setState(img.naturalWidth < 2 || img.naturalHeight < 2 ? "dropped" : "loaded");
          }}
          onError={() => setState("dropped")}
        />
      ) : null}
    </span>
  );
}
