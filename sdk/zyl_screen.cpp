#include "sdk/zyl_screen.h"

#include <sstream>

#include "sdk/host/sdk_log.h"

namespace sdk {
namespace {

struct State {
  float screenWidth = ZylScreen::width;
  float screenHeight = ZylScreen::height;
  float safeX = 0;
  float safeY = 0;
  ZylScreen::Fit fit;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

ZylScreen::Fit ZylScreen::FitFor(float screenWidth, float screenHeight) {
  float a = screenWidth / screenHeight;
  if (a > 1) {
    a = 1 / a;  // the design is portrait: compare the short side to the long one
  }
  Fit fit;
  fit.widthUI = width;
  fit.heightUI = width / a;
  if (a > width / height) {
    fit.heightTrue = height;
    fit.widthTrue = height * a;
  } else {
    fit.widthTrue = width;
    fit.heightTrue = width / a;
  }
  return fit;
}

void ZylScreen::SetScreen(float screenWidth, float screenHeight, float safeX, float safeY) {
  State& s = S();
  s.screenWidth = screenWidth;
  s.screenHeight = screenHeight;
  s.safeX = safeX;
  s.safeY = safeY;
  s.fit = FitFor(screenWidth, screenHeight);
  std::ostringstream line;
  line << "屏幕分辨率：" << s.fit.widthTrue << "*" << s.fit.heightTrue;
  SdkLog::Log(line.str());
  line.str("");
  line << "UI分辨率：" << s.fit.widthUI << "*" << s.fit.heightUI;
  SdkLog::Log(line.str());
}

const ZylScreen::Fit& ZylScreen::Current() {
  return S().fit;
}

float ZylScreen::SafeAreaHeight() {
  return S().safeX > 0 || S().safeY > 0 ? 56 : 0;
}

bool ZylScreen::IsLandscape() {
  return S().screenWidth > S().screenHeight;
}

}  // namespace sdk
