/*
 * Populates a caller's scene with walls, obstacles, a trigger and moving bodies, then keeps those
 * bodies moving through stored pointers. The constructor creates every object; Steer only writes
 * velocities, so nothing moves until the caller steps the physics world. The usual cycle is one
 * Steer with a growing step number followed by one world step. The fixture keeps no reference to
 * the scene, but the stored pointers lead to components created in it, so the scene has to outlive
 * any call to Steer.
 */
#pragma once

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <vector>

// A 48 x 30 arena walled by an edge loop, 20 obstacles (circles and polygons, some concave), a
// trigger zone and 10 bugs (dynamic circles of radius 1) that keep crossing it.
class ArenaFixture {
public:
    explicit ArenaFixture(engine::Scene& scene) {
        auto* walls = scene.CreateObject("walls")->AddComponent<engine::EdgeCollider2D>();
        walls->SetPoints({{-24, -15}, {24, -15}, {24, 15}, {-24, 15}}, true);
        for (int i = 0; i < 20; ++i) {
            // Five columns 10 apart and four rows 6.5 apart: i = 7 is column 2, row 1, at (0,
            // -3.5).
            float x = -20.0F + static_cast<float>(i % 5) * 10.0F;
            float y = -10.0F + static_cast<float>(i / 5) * 6.5F;
            engine::SceneObject* o = scene.CreateObject("obstacle");
            o->GetTransform().SetPosition(engine::Vector2(x, y));
            // Even i gives ten circles; 1, 5, 9, 13 and 17 give a convex quadrilateral, and the
            // other odd ones an L with its inner corner at (0, 0).
            if (i % 2 == 0) {
                o->AddComponent<engine::CircleCollider2D>()->SetRadius(1.2F);
            } else if (i % 4 == 1) {
                o->AddComponent<engine::PolygonCollider2D>()->SetPoints({{-1, -1}, {1.5F, -1}, {1, 1}, {-1.2F, 0.8F}});
            } else {
                o->AddComponent<engine::PolygonCollider2D>()->SetPoints(
                    {{-1.5F, -1.5F}, {1.5F, -1.5F}, {1.5F, 0}, {0, 0}, {0, 1.5F}, {-1.5F, 1.5F}});
            }
        }
        engine::SceneObject* zone = scene.CreateObject("zone");
        auto* zoneCollider = zone->AddComponent<engine::CircleCollider2D>();
        zoneCollider->SetRadius(6.0F);
        zoneCollider->SetTrigger(true);
        for (int i = 0; i < 10; ++i) {
            engine::SceneObject* bug = scene.CreateObject("bug");
            // Neighbours start 4.8 apart in x, more than the 2 units of a bug's diameter, so bugs
            // never start inside each other.
            bug->GetTransform().SetPosition(
                engine::Vector2(-22.0F + static_cast<float>(i) * 4.8F, 13.0F - static_cast<float>(i % 3) * 1.5F));
            auto* rb = bug->AddComponent<engine::Rigidbody2D>();
            rb->SetFixedRotation(true);
            bug->AddComponent<engine::CircleCollider2D>()->SetRadius(1.0F);
            bugs.push_back(rb);
        }
    }

    // Steers every bug: a heading that turns slowly, as the game sets velocities each step.
    void Steer(int step) {
        for (std::size_t i = 0; i < bugs.size(); ++i) {
            // The 0.7 rad offset keeps bugs from moving in step. With the sine running 1.3 times
            // faster, bug 1 at step 0 has a = 0.7 and a velocity near (4.6, 4.7).
            float a = static_cast<float>(step) * 0.01F + static_cast<float>(i) * 0.7F;
            bugs[i]->SetVelocity({6.0F * std::cos(a), 6.0F * std::sin(a * 1.3F)});
        }
    }

    std::vector<engine::Rigidbody2D*> bugs;
};
