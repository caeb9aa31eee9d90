#pragma once
// What the application start needs of the screens: the consent checks and the first screen.
#include "app/GameApp.h"

GameApp::FirstScreens gameFirstScreens();
