/*
 * Connects the ads service to an on-screen object. Install hands the service two callbacks, one
 * that presents an ad and one that dismisses it; while an ad is shown, its own callbacks are kept
 * in current for Close and Visit. Neither of these hides the overlay itself, as that is left to
 * Dismiss.
 */
#include "frontend/ui/AdOverlay.h"

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/BackKey.h"

#include <utility>

void AdOverlay::Install() {
    // The callbacks hold a handle instead of this, so a call that comes after the overlay is gone
    // finds null and does nothing.
    engine::Handle<AdOverlay> self(this);
    engine::MobileAds::SetPresenter(
        [self](const engine::MobileAds::Overlay& overlay) {
            if (AdOverlay* ad = self.Get()) {
                ad->Present(overlay);
            }
        },
        [self] {
            if (AdOverlay* ad = self.Get()) {
                ad->Dismiss();
            }
        });
    installed = true;
}

void AdOverlay::Present(const engine::MobileAds::Overlay& overlay) {
    current = overlay;
    // A second ad presented while one is up replaces current but must not push a second back-key
    // entry.
    if (!shown) {
        shown = true;
        engine::BackKey::Push(*this, [this] { Close(); });
    }
    GetSceneObject().SetActive(true);
    // Drawn over whatever screen is up.
    GetSceneObject().SetAsLastSibling();
}

void AdOverlay::Dismiss() {
    current = {};
    if (shown) {
        shown = false;
        engine::BackKey::Remove(*this);
    }
    GetSceneObject().SetActive(false);
}

// The service's callbacks dismiss the overlay, which clears `current`: call a copy.
void AdOverlay::Close() {
    if (shown && current.close) {
        auto close = current.close;
        close();
    }
}

void AdOverlay::Visit() {
    if (shown && current.visit) {
        auto visit = current.visit;
        visit();
    }
}

void AdOverlay::OnDestroy() {
    // The back-key action captures this, so it must not outlast the overlay, even one destroyed
    // while showing an ad.
    engine::BackKey::Remove(*this);
    // An overlay that was never installed must not clear a presenter set by another.
    if (installed) {
        engine::MobileAds::SetPresenter(nullptr, nullptr);
    }
}
