import { seededRandom } from "../lib/seededRandom";
import { CompanionBrain, neutralPose, type Environment, type Pose } from "./brain";
import { rigOf } from "./CompanionView";

const waves = new Map<string, Pose[]>();

const STILL_ENVIRONMENT: Environment = { width: 400, floor: 200, pointer: null, pointerMovedAt: -Infinity, hovering: false, reduced: false, blocked: () => 0 };

/** A figure's 16-frame wave at 12 frames per second: the brain forced into "wave" and run at 60 steps per second. */
export function waveFrames(id: string): Pose[] {
  const known = waves.get(id);
  if (known) return known;
  const rig = rigOf(id);
  const brain = new CompanionBrain({ halfWidth: rig.cols / 2, height: rig.rows, peekDepth: 0, rows: rig.rows, unit: 1 }, seededRandom(1));
  brain.place(200, STILL_ENVIRONMENT);
  brain.sink = 0;
  brain.force("wave");
  const frames: Pose[] = [];
  for (let step = 0; frames.length < 16; step += 1) {
    brain.update(step * (1000 / 60), STILL_ENVIRONMENT);
    if (step % 5 === 0) frames.push(brain.state === "wave" ? brain.pose : { ...neutralPose(), arms: brain.pose.arms });
  }
  waves.set(id, frames);
  return frames;
}
