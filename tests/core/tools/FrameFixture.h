#pragma once

#include "engine/Scene.h"
#include "tests/support/SceneFixture.h"

// A fresh scene on a manual clock whose first, delta-less frame has already run.
class FrameFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        loop->RunFrame();
    }

    engine::Scene& CurrentScene() { return engine::Scene::Current(); }
};
