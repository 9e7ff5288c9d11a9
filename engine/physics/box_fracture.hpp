#pragma once
// Fracture of a box made in code: the box is cut by random planes into a handful of convex
// pieces, so a breakable block needs no authored broken art. The cuts depend only on the
// size, the piece count and the seed, never on the run's random generator.
//
//   for (const FracturePiece& p : FractureBox({1, 1, 1}, 6, 7)) { ... p.center ... }
#include <cstdint>
#include <vector>

#include "engine/math/types.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck {

// How a box is cut: by planes at random angles into shards, or by planes across its axes into
// smaller boxes (bricks), which collide as boxes and so cost far less to simulate in a heap.
enum class FractureStyle : int { Shards = 0, Bricks = 1 };

struct FracturePiece {
    // The piece's centre of volume in the box's frame (the box is centred on the origin).
    Vector3 center{0.0f};
    // Its faces, each a convex polygon relative to `center`, clockwise seen from outside.
    std::vector<std::vector<Vector3>> faces;
    float volume = 0.0f;
};

// `pieceCount` pieces (at least 1, at most 64) whose volumes add up to the box's. Each
// cut halves the largest piece so far near its middle; pieces are never slivers of less
// than a tenth of the piece they were cut from.
std::vector<FracturePiece> FractureBox(const Vector3& size, int pieceCount, std::uint32_t seed,
                                       FractureStyle style = FractureStyle::Shards);

// Flat-shaded geometry of a piece, around its own centre, shrunk toward it by `shrink` (a
// fraction: 0.04 leaves hairline cracks between neighbours, so a broken block does not start
// as a heap of pieces pressed face to face).
void BuildFracturePieceMesh(const FracturePiece& piece, Mesh& mesh, float shrink = 0.0f);

}  // namespace ck
