#pragma once

// Test builds only: the page's clock set to an instant a test chose, so that
// whatever follows the calendar (Today's stories, "this week", dates shown
// beside now) reads the same day whenever the test runs. A script of ours
// runs in the page's own world before the page's scripts: `new Date()`,
// `Date.now()` and `Date()` read the chosen instant at the application's
// start and run on from there, across reloads and restarts of the page.
// Dates built from a given time, timers and `performance.now()` are
// untouched, and so is the application's own clock.

#include <webkit2/webkit2.h>

#include "util/time/time_point.h"

namespace quv::desktop::linux_host {

// Makes every document shown through `content` read `start` as now.
void set_page_clock(WebKitUserContentManager* content, util::time::TimePoint start);

} // namespace quv::desktop::linux_host
