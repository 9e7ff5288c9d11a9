#pragma once
#include "engine/core/ok.hpp"
