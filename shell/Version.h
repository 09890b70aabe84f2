// The program's version (the project version of the build) and the git
// commit it was built from ("unknown" outside a git checkout, with
// "-modified" when the checkout had changes), written at build time.
#pragma once

namespace korvath {

const char* ProgramVersion();
const char* BuildCommit();

}  // namespace korvath
