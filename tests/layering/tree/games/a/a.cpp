#include "framework/base.hpp"
#include "games/b/b.hpp"  // planted: one game using another
