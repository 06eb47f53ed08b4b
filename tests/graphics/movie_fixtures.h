#pragma once
// Movie files for the movie tests, and bounded waits on the movie threads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graphics/CMovieTexture.h"
#include "tests/support/MovieFiles.h"
#include "tests/support/Wait.h"

namespace movietest {

using q7test::MakeMovie;
using q7test::Solid;

// A clip of two colours one after the other.
inline std::string TwoColours(const std::string& first, const std::string& second, double seconds) {
  return Solid(first, 192, 144, seconds) + "[a];" + Solid(second, 192, 144, seconds) +
         "[b];[a][b]concat=n=2:v=1:a=0[out0]";
}

// Polls until the condition holds; false when it has not after a generous bound (a hang guard,
// not a timing check).
inline bool WaitFor(const std::function<bool()>& condition) {
  return q7test::WaitUntil(condition, q7test::GENEROUS_WAIT_MS, 2);
}

// Whether the graph of the movie texture has stopped by itself.
inline bool GraphStopped(CMovieTexture& movie) {
  plat::FILTER_STATE state = plat::State_Running;
  return movie.mediaControl && plat::SUCCEEDED(movie.mediaControl->GetState(0, &state)) &&
         state == plat::State_Stopped;
}

}  // namespace movietest
