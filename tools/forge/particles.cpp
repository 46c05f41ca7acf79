// The particles' pictures of "System/": food, bubbles and specks.
#include <optional>
#include <vector>

#include "forge/generator.h"
#include "forge/particles/particle_textures.h"

namespace {

bool write_particles(const forge::Output& output) {
  const std::optional<std::vector<forge::scenery::ContentFile>> files = forge::particles::particle_content();
  // When the pictures cannot be made, nothing is written.
  if (!files) return false;
  bool ok = true;
  // The write comes before `&& ok`, so a failed file still lets the rest be written while the
  // result turns false.
  for (const forge::scenery::ContentFile& file : *files) ok = output.write(file.path, file.bytes) && ok;
  return ok;
}

}  // namespace

FORGE_GENERATOR("particles", write_particles);
