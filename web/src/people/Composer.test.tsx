import { describe, expect, test, vi } from "vitest";
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Profiler } from "react";
import { Composer } from "./Composer";

function renderComposer(send: (text: string) => Promise<boolean> | boolean | void) {
  const commits = vi.fn();
  render(
    <Profiler id="composer" onRender={commits}>
      <Composer send={send} />
    </Profiler>,
  );
  return { commits, field: screen.getByRole("textbox", { name: "Message" }), button: screen.getByRole("button", { name: "Send" }) };
}

describe("the message composer", () => {
  test("a key renders nothing unless what shows beside the field changes", async () => {
    const user = userEvent.setup();
    const { commits, field, button } = renderComposer(() => true);
    await user.click(field);
    // The first keys make Send able to send.
    await user.keyboard("Hello");
    expect(button).toBeEnabled();
    const renders = commits.mock.calls.length;
    await user.keyboard(" Cem, which server first?");
    expect(field).toHaveValue("Hello Cem, which server first?");
    expect(commits.mock.calls.length).toBe(renders);
  });

  test("Enter sends the trimmed text and empties the field; a send that fails gives the text back", async () => {
    const user = userEvent.setup();
    const send = vi.fn<(text: string) => boolean>().mockReturnValueOnce(true).mockReturnValueOnce(false);
    const { field, button } = renderComposer(send);
    await user.type(field, "  first  {Enter}");
    expect(send).toHaveBeenLastCalledWith("first");
    expect(field).toHaveValue("");
    expect(button).toBeDisabled();
    await user.type(field, "second{Enter}");
    expect(send).toHaveBeenLastCalledWith("second");
    await waitFor(() => expect(field).toHaveValue("second"));
    expect(button).toBeEnabled();
  });
});
