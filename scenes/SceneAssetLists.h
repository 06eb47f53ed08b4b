#pragma once
// The fixed load commands of each scene, chosen by scene, character, familiar and stage index.
#include "scenes/LoadStruct.h"

struct GameStatus;

// Appends the commands of the scene that status.scene names; any other scene appends none. A stage
// or demo with a stage index outside 0 to 5 is the fatal game-data error.
void AppendSceneAssets(LoadList& list, const GameStatus& status);
