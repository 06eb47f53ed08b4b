#pragma once
// The pictures and rect files of the sample data set, written into the game folder. The rect
// indexes given in each sheet's comment are the sprite numbers the sample character data use.
#include <string>

bool WriteGlyphSheets(const std::string& dir);
bool WriteMenuSheets(const std::string& dir);
bool WriteSelectSheets(const std::string& dir);
bool WriteStageSheets(const std::string& dir);
