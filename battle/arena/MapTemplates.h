#pragma once

// Registers the map templates of the maps table in the Maps folder.
void RegisterMapTemplates();
