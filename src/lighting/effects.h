// The effect steps and initialisers the mode tables name, one function each.
#pragma once

#include <cstdint>
#include <limits>

#include "lighting/effect_engine.h"

namespace corvane::lighting {

// The keyboard's engine reset (its EffectAux1).
void ResetEngine(EffectEngine& e);

// The blink modes' last toggle after a restart: the first step toggles at
// once, so a blink starts on instead of dark for a whole period.
inline constexpr int64_t kNotToggledYet = std::numeric_limits<int64_t>::min();

// Fronts (modes 4, 6, 11, 12, 16).
void SeedFrontsAtKey(EffectEngine& e, int key);
void RenderFronts(EffectEngine& e);
void MoveFrontsSpreading(EffectEngine& e);
void MoveFrontsStraight(EffectEngine& e);

// Keyboard modes.
void StepStatic(EffectEngine& e);            // 1
void StepBreathing(EffectEngine& e);         // 2
void StepColourCycle(EffectEngine& e);       // 3, and the small devices' colour cycle
void StepKeySweep(EffectEngine& e);          // 4
void StartPulseField(EffectEngine& e);       // 5
void StepPulseField(EffectEngine& e);        // 5
void StepKeyRipple(EffectEngine& e);         // 6
void StepStarlight(EffectEngine& e);         // 7
void StepKeyGlow(EffectEngine& e);           // 8, 25
void StepColumnRainbow(EffectEngine& e);     // 9
void StepColumnWave(EffectEngine& e);        // 10
void StepShowSequence(EffectEngine& e);      // 11
void StartColumnNineRipple(EffectEngine& e); // 12
void StepColumnNineRipple(EffectEngine& e);  // 12
void StepKeyOrderRainbow(EffectEngine& e);   // 13
void StepRowRainbow(EffectEngine& e);        // 14
void StartRainbowPerKey(EffectEngine& e);    // 15 and the default initialiser
void StepRainbowPerKey(EffectEngine& e);     // 15
void StartTopLeftRipple(EffectEngine& e);    // 16
void StepTopLeftRipple(EffectEngine& e);     // 16
void StepFixedColour(EffectEngine& e);       // 17
void StepMovingRings(EffectEngine& e);       // 18
void StepCustomLevels(EffectEngine& e);      // 19
void StepOff(EffectEngine& e);               // 20, and the small devices' off
void StepMusic(EffectEngine& e);             // 21
void StepScreenColour(EffectEngine& e);      // 22
void StepBlink(EffectEngine& e);             // 23, and the small devices' blink
void StepRippleRings(EffectEngine& e);       // 24
void StepFourColourBreathing(EffectEngine& e);  // 26
void StepFourColourBlink(EffectEngine& e);      // 27
void StepSweep(EffectEngine& e);             // 29
void StartTwinkle(EffectEngine& e);          // 30
void StepTwinkle(EffectEngine& e);           // 30

// Key events.
void OnGlowKeyEvent(EffectEngine& e, int key, int action);          // 8
void OnNeighbourhoodKeyEvent(EffectEngine& e, int key, int action); // 25
bool IsNearHeldKey(const EffectEngine& e, int key, int except);
uint8_t IsKeyInKeyOrder(uint8_t key);

// Mice, mouse pads and headsets.
void EffectAux1(EffectEngine& e);  // wave
void EffectAux2(EffectEngine& e);  // marquee
void EffectAux3(EffectEngine& e);  // glow
void StepDeviceBreathing(EffectEngine& e);
void StepDeviceStatic(EffectEngine& e);
void StepKeyReaction(EffectEngine& e, size_t led, int profile);
void MarkKeyReactions(EffectEngine& e);
void RotateColumnBuffer(EffectEngine& e, size_t count, int argument);
void ClearEffectBuffers(EffectEngine& e);

}  // namespace corvane::lighting
