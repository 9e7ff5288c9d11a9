#pragma once
#include "../../framework/base.hpp"
