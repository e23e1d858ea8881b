#pragma once

namespace engine {
class AudioSource;
}

// Trace events of what starts playing: the clip, interface (2D) or positional (3D), muted.
namespace AudioTrace {
void Sound(const engine::AudioSource& source);
void Music(const engine::AudioSource& source);
} // namespace AudioTrace
