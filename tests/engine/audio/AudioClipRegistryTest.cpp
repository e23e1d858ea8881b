/*
 * Registers one name twice and checks that the entry is overwritten rather than added.
 */
#include "engine/audio/AudioClipRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioClipRegistryTest, ARegisteredNameIsReplacedInPlace) {
    engine::AudioClipRegistry registry;
    engine::AudioClip clip;
    clip.name = "click";
    clip.samples = {1, 2, 3};
    const engine::AudioClip* first = registry.Register(clip);
    clip.samples = {4};
    const engine::AudioClip* second = registry.Register(clip);
    // The address stays the same, so pointers handed out earlier see the new single sample instead
    // of the old three.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->samples.size(), 1U);
    EXPECT_EQ(registry.Find("click"), first);
    EXPECT_EQ(registry.Find("Click"), nullptr);
    EXPECT_EQ(registry.Count(), 1U);
}

} // namespace
