#pragma once
// The fixed load commands of each scene, chosen by scene, character, familiar and stage index.
#include "scenes/LoadStruct.h"

struct GameStatus;

// Appends the commands of the scene that status.scene names; any other scene appends none.
void AppendSceneAssets(LoadList& list, const GameStatus& status);
