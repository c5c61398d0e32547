/** Dispatches a keydown stamped `stamp`, as WebKitGTK stamps a key with the time it was typed. */
export function stampedKey(stamp: number, target: EventTarget = document.body): void {
  const event = new KeyboardEvent("keydown", { key: "a", bubbles: true });
  Object.defineProperty(event, "timeStamp", { value: stamp });
  target.dispatchEvent(event);
}
