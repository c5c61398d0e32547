#pragma once

// One try at typing a field's text in the window that shows. The try
// empties the field (and the floor), waits until the view has settled (what
// emptying it started is done) and the document has been quiet for a
// moment, clicks into the field with the real pointer and types the text
// with real key presses (XTest) at a fixed pace, without waiting for the
// page. The time runs from the last key, read on the wall clock just before
// its events go to the X server (so the server's and GTK's share of the way
// is counted, as for a real key), to the page's stamp of the frame that
// first shows the whole text (typing_page.h says how it is taken).
//
// The page's clock is read against ours after every try (page_time.h): a
// try on clocks that disagree ends the benchmark (ClocksDisagree) rather
// than give a figure.
//
// Every wait is on a state, asked again however long each answer takes on a
// loaded machine, and a view that was left is shown again. A try that still
// cannot be measured (the view never settles, the field cannot be clicked,
// the driver stops answering) says why instead of ending the benchmark.

#include <chrono>
#include <optional>
#include <string>

#include "e2e/desktop_run.h"
#include "shell/typing_fields.h"

namespace quv::bench {

struct TypingTry {
    // From the last key to the frame that shows the whole text, and to the
    // input event after which the field held it.
    std::optional<double> echo_ms;
    std::optional<double> handled_ms;
    // The field did not end up holding the text typed.
    bool lost { false };
    // Why the try could not be measured; empty when it was.
    std::string unmeasured;
};

// Types the field's text into `target`, the field's own selector or the
// floor's, at one key every `pace`. Throws ClocksDisagree when the page's
// clock is not ours.
TypingTry type_once(testing::DesktopRun& run, const TypingField& field, const std::string& target,
    std::chrono::milliseconds pace);

} // namespace quv::bench
