import type { BoardAnswer, MarketAnswer } from "../../benchmark/model";
import { hostAnswer } from "./check";
import * as written from "./written/benchmark";

/** The site's benchmark document, as benchmark_market answers it. */
export const market: MarketAnswer = hostAnswer<MarketAnswer>()(written.market);
/** The leaderboard, as read_benchmark answers it unfiltered. */
export const board: BoardAnswer = hostAnswer<BoardAnswer>()(written.board);
/** The tools scored on Cursor, as read_benchmark answers that filter. */
export const cursorSearch: BoardAnswer = hostAnswer<BoardAnswer>()(written.cursorSearch);
