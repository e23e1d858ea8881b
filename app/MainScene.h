#pragma once

// Builds the start-up scene: the game root (Game, the scene-object pool), the network manager,
// the toolkit host and the splash canvas.
void BuildMainScene();
