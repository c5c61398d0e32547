import { act } from "@testing-library/react";

/** Waits for the next animation frame, past the callbacks already asked for it (frames run them in order). */
export const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
