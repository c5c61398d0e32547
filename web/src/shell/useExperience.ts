import { useCallback, useEffect, useState } from "react";
import { bilingual } from "../i18n/language";
import { usePrefersReducedMotion } from "../navigation/motion";
import { readExperience, writeExperience, type Experience } from "./experience";

/**
 * The experience record (welcome seen, an item inspected, the motion choice) kept on this device,
 * and whether motion is reduced, by that choice or by the system's.
 */
export function useExperience() {
  const [experience, setExperience] = useState<Experience>(() => readExperience());
  const systemReduced = usePrefersReducedMotion();
  const reducedMotion = systemReduced || experience.motion === "reduced";

  useEffect(() => {
    document.documentElement.dataset.motion = experience.motion;
  }, [experience.motion]);

  const updateExperience = useCallback((patch: Partial<Experience>) => {
    setExperience((current) => {
      const next = { ...current, ...patch };
      writeExperience(next);
      return next;
    });
  }, []);

  const setMotion = useCallback(
    async (motion: "full" | "reduced") => {
      const next = { ...experience, motion };
      if (!writeExperience(next)) throw bilingual("The motion preference could not be saved.", "Hareket tercihi yerel depolamaya yazılamadı.");
      setExperience(next);
    },
    [experience],
  );

  return { motion: experience.motion, reducedMotion, updateExperience, setMotion };
}
