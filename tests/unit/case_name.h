// Names each case of a parameterised test after its Name field, so test
// listings read "Roads/RoadTest.CallsInOrder/PresentAndNoHandsOff".
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.Name;
}
