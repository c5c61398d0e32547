import { hostAnswer } from "./check";
import * as written from "./written/benchmark";

// The Benchmark tab reads these answers as unknown values, defensively (benchmark/model.ts), so no page type
// holds them here.

/** The site's benchmark document, as benchmark_market answers it. */
export const market = hostAnswer<unknown>()(written.market);
/** The leaderboard, as read_benchmark answers it unfiltered. */
export const board = hostAnswer<unknown>()(written.board);
/** The tools scored on Cursor, as read_benchmark answers that filter. */
export const cursorSearch = hostAnswer<unknown>()(written.cursorSearch);
