#pragma once
// The movie texture of slot 1 as the character scripts reach it.
class CMovieTexture;
struct FrameArgs;

// The movie object, or nullptr after logging the empty slot, asking the game to quit and showing
// the message box.
CMovieTexture* GetMovieTexture(FrameArgs* args);
