#pragma once
#include <string>
#include "framework/base.hpp"  // planted: the engine reaching up
#include "engine/core/ok.hpp"
