// Where the win line drawings run (coordinates of a line picture, which the
// reels screen draws at (37, 100)).
#pragma once

namespace korvath::gen::art {

double CellCentreX(int reel);
double CellCentreY(int row);
// Vertical offset of line j's drawing from the cell centres.
double LineOffset(int line, int pictureHeight);
// y of line j's drawing at reel k.
double LineY(int line, int reel, int pictureHeight);

}  // namespace korvath::gen::art
