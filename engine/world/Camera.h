#pragma once

#include "engine/Component.h"
#include "engine/world/WorldView.h"

#include <vector>

namespace engine {

class Scene;

// An orthographic camera looking down the z axis at its object's position (the object's
// rotation is not used). It shows `OrthographicSize` world units above and below its centre;
// the width follows the screen's aspect (9 at 16:9 shows 32 x 18 units). Screen points are
// pixels from the top-left, y down, as the input reports them.
class Camera final : public Component {
public:
    static constexpr float DefaultOrthographicSize = 9.0F;

    ~Camera() override;

    // The camera the world is drawn with: the first enabled one of the current scene, or null.
    static Camera* Main();
    // The same for a given scene.
    static Camera* MainOf(const Scene& scene);

    float OrthographicSize() const { return orthographicSize_; }
    // Half the view height in world units; throws std::invalid_argument unless positive.
    void SetOrthographicSize(float halfHeight);

    // The projection onto a screen of the given pixel size.
    WorldView ViewFor(float screenWidth, float screenHeight) const;
    // Conversions on the input's screen size. The z of a screen point is its depth in front of
    // the camera, so a round trip keeps z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& Enabled();

    float orthographicSize_ = DefaultOrthographicSize;
};

} // namespace engine
