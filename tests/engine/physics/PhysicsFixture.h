/*
 * Shared ground for the physics tests: it builds scene objects with colliders and bodies in the
 * current scene, advances them one fixed step at a time, and records trigger events as text.
 * SetUp() has to run before a test steps, since it uses up the first frame. Listeners added
 * through Listen() write to the fixture's one log, so a test can compare the order of events
 * across several objects.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "tests/support/SceneFixture.h"

#include <functional>
#include <string>
#include <vector>

// Writes "enter a<-b" / "exit a<-b" (receiver, other object) into a shared log; a reaction can
// run inside the hook.
class TriggerLog : public engine::Component {
public:
    // Keeps the address and makes no copy, so several components can write to the same log.
    TriggerLog(std::vector<std::string>& log) : log_(&log) {}
    // Optional: left unset, events are only logged.
    std::function<void(bool enter, engine::Collider2D& other)> react;

protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override { Record(true, other); }
    void OnTriggerExit2D(engine::Collider2D& other) override { Record(false, other); }

private:
    void Record(bool enter, engine::Collider2D& other) {
        // Logged before the reaction runs, so this line stands ahead of anything the reaction
        // adds.
        log_->push_back(std::string(enter ? "enter " : "exit ") + GetSceneObject().Name() + "<-" +
                        other.GetSceneObject().Name());
        if (react) {
            react(enter, other);
        }
    }
    std::vector<std::string>* log_;
};

class PhysicsFixture : public SceneFixture {
public:
    // The first frame has no delta; it is spent here so that every Step() is one fixed step.
    void SetUp() override {
        SceneFixture::SetUp();
        Frame(0.0);
    }

    engine::Scene& GetScene() { return engine::Scene::Current(); }
    engine::PhysicsWorld& World() { return GetScene().Physics(); }

    engine::SceneObject* Object(const std::string& name, engine::Vector2 at, int layer = 0) {
        engine::SceneObject* o = GetScene().CreateObject(name);
        // Layer and place are set while the object has no collider yet, so one added later starts
        // out with both.
        o->SetLayer(layer);
        o->GetTransform().SetPosition(at);
        return o;
    }

    engine::CircleCollider2D* Circle(engine::SceneObject* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }

    engine::Rigidbody2D* Body(engine::SceneObject* o, engine::RigidbodyType2D type = engine::RigidbodyType2D::Dynamic) {
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(type);
        return rb;
    }

    TriggerLog* Listen(engine::SceneObject* o) { return o->AddComponent<TriggerLog>(log); }

    // One fixed step exactly.
    void Step() { Frame(engine::Time::FixedDeltaTime() + 1e-6); }

    std::vector<std::string> log;
};
