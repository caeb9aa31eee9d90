#pragma once
// Ogg Vorbis files from mono float samples. The stream serial is fixed so the same samples give
// the same bytes on every run.
#include "sound/Synth.h"

#include <filesystem>

namespace assetgen::sound {

// quality is libvorbis's VBR quality, -0.1 .. 1.0.
void writeOggVorbis(const Buffer& samples, const std::filesystem::path& path, float quality);

} // namespace assetgen::sound
