/*
 * Initialises the strips in Start, then advances each one per Update; the entries must not be
 * null.
 */
#include "frontend/ui/LiveBackgroundStrips.h"

#include "frontend/ui/LiveBackgroundStrip.h"

void LiveBackgroundStrips::Start() {
    for (LiveBackgroundStrip* strip : strips) {
        strip->Init();
    }
}

void LiveBackgroundStrips::Update() {
    for (LiveBackgroundStrip* strip : strips) {
        strip->UpdateState();
    }
}
