#pragma once

#include "engine/Component.h"
#include "engine/services/MobileAds.h"

// The full-screen picture of an ad of the mobile-ads stand-in: shown by the service, closed by
// its close button or the back key, left through its visit button. It lies over every screen
// and takes every press while it is up.
class AdOverlay final : public engine::Component {
public:
    // Makes this overlay the service's presenter (until it is destroyed).
    void Install();

    void Present(const engine::MobileAds::Overlay& overlay);
    void Dismiss();
    // The button and back-key actions; nothing while no ad is up.
    void Close();
    void Visit();

    bool IsShown() const { return shown; }

protected:
    void OnDestroy() override;

private:
    engine::MobileAds::Overlay current;
    bool shown = false;
    bool installed = false;
};
