// The pictures of the image lists by name: the index of each picture the
// drawing code asks for, one prefix per image list (kReels..., kItems...,
// ...). A run of pictures (animation frames, the digits of a font, the
// cards) is named by its first index and its count. The catalogue checks at
// compile time that every name here still points at the picture it names.
#pragma once

namespace korvath {

// ---- ImageList::Reels: the reels screen ----------------------------------
inline constexpr int kReelsScreen = 0;           // "screen": the background, 640x480
inline constexpr int kReelsManAnim = 1;          // "ManAnim": the man in the lower left corner
inline constexpr int kReelsManAnimCount = 7;
inline constexpr int kReelsCandle = 8;           // "svecha": the flickering candle
inline constexpr int kReelsCandleCount = 2;
inline constexpr int kReelsReelFrame = 10;       // "ramka": the gold frame round the reels
inline constexpr int kReelsClearReel = 11;       // "ClearReel": an empty reel
inline constexpr int kReelsBorderReel = 12;      // "borderReel": the strip between two reels
inline constexpr int kReelsSmallClearReel = 13;  // "SmallClearRel": the window behind a reel at rest
inline constexpr int kReelsRotateReel = 14;      // "rotateReel": a reel in motion
inline constexpr int kReelsRotateReelCount = 10;
inline constexpr int kReelsFireBottle = 24;      // "firebootle": the flame at the top
inline constexpr int kReelsFireBottleCount = 10;
inline constexpr int kReelsBonusTab = 34;        // "bonustab": the bonus message
inline constexpr int kReelsDouble = 35;          // "double": the double-up prompt
inline constexpr int kReelsBetPrompt = 36;       // "p1to180cr": "bet 1 - 180 credits"
inline constexpr int kReelsYourPrize = 37;       // "youPrize"
inline constexpr int kReelsYouWin = 38;          // "youwin": the double-up won
inline constexpr int kReelsLose = 39;            // "lose": the double-up lost
inline constexpr int kReelsDraw = 40;            // "draw": the double-up drawn
inline constexpr int kReelsBonElAnim = 41;       // "bonElAnim": a bonus symbol's cell lighting up
inline constexpr int kReelsBonElAnimCount = 9;
inline constexpr int kReelsBanner = 50;          // the cabinet's name plate over the man
inline constexpr int kReelsCount = 51;

// ---- ImageList::Items: the reel symbols, one row of the window each ------
// Picture row * kItemsSymbolCount + symbol: the top, middle and bottom rows.
inline constexpr int kItemsSymbolCount = 11;
inline constexpr int kItemsUp = 0;       // "up"
inline constexpr int kItemsCenter = 11;  // "center"
inline constexpr int kItemsBottom = 22;  // "bottom"
inline constexpr int kItemsCount = 33;

// ---- ImageList::Line: the win lines and the cell frames ------------------
inline constexpr int kLineWinLine = 0;    // "line1".."line9": line j is kLineWinLine + j
inline constexpr int kLineWinLineCount = 9;
inline constexpr int kLineCellFrame = 9;  // "bord1".."bord9": the frame round a won cell, by line
inline constexpr int kLineCellFrameCount = 9;
inline constexpr int kLineCount = 18;

// ---- ImageList::LineNum: the line number markers -------------------------
inline constexpr int kLineNumLeft = 0;   // "left": line i's marker left of the reels
inline constexpr int kLineNumRight = 9;  // "right": and right of them
inline constexpr int kLineNumSideCount = 9;
inline constexpr int kLineNumCount = 18;

// ---- ImageList::Fonts: four digit fonts of ten digits each, 0..9 ---------
// Font f's digit d is kFontsStandard + kFontsDigitCount * f + d.
inline constexpr int kFontsDigitCount = 10;
inline constexpr int kFontsStandard = 0;  // "standard": font 0
inline constexpr int kFontsRed = 10;      // "red": font 1
inline constexpr int kFontsYellow = 20;   // "yellow": font 2
inline constexpr int kFontsBig = 30;      // "big": font 3
inline constexpr int kFontsCount = 40;

// ---- ImageList::Card: the playing cards ----------------------------------
inline constexpr int kCardFace = 0;  // "cards": rank * 4 + suit, rank 0 the two, 12 the ace
inline constexpr int kCardFaceCount = 52;
inline constexpr int kCardJoker = 52;  // "jocker"
inline constexpr int kCardBack = 53;   // "rubashka": the back of a card
inline constexpr int kCardCount = 54;

// ---- ImageList::Bonus: the bonus game ------------------------------------
// The frames of an object are the pictures of its kind; an object's frame in
// the machine is its picture's index in this list.
inline constexpr int kBonusLeftScreen = 0;   // "leftscr": the left panel with the meters
inline constexpr int kBonusRightScreen = 1;  // "rightscr": the right panel
inline constexpr int kBonusCaption = 2;      // "dada": the caption of the intro
inline constexpr int kBonusCandle = 3;       // "svecha1", "svecha2": the candle on the floor
inline constexpr int kBonusCandleCount = 2;
inline constexpr int kBonusBarrel = 5;       // "bochka": rolling in (5..8), opening (9..14)
inline constexpr int kBonusBarrelCount = 10;
inline constexpr int kBonusBottle = 15;      // "bottleUp", "bottleWin", "bottleOk", "bottleNotOk"
inline constexpr int kBonusBottleCount = 13;
inline constexpr int kBonusPan = 28;         // "kastrula", "kasruleWin", "kastruleLose"
inline constexpr int kBonusPanCount = 21;
inline constexpr int kBonusMeat = 49;        // "myaso", "myasoWin", "myasoBad"
inline constexpr int kBonusMeatCount = 21;
inline constexpr int kBonusHat = 70;         // "shlyapa", "shlyapaWin", "shlyapaLose"
inline constexpr int kBonusHatCount = 11;
inline constexpr int kBonusBox = 81;         // "yashik", "YashikWin", "YashikLose"
inline constexpr int kBonusBoxCount = 12;    // its last item holds no picture
inline constexpr int kBonusEmptyBarrel = 93;  // "lose": the empty barrel that ends the game
inline constexpr int kBonusEmptyBarrelCount = 3;
inline constexpr int kBonusWinBadge = 96;     // "win": the prize badge
inline constexpr int kBonusMultBadge = 97;    // "mult": the multiplier badge
inline constexpr int kBonusCount = 98;

// ---- ImageList::Diablo: the centre panel of the bonus game ---------------
inline constexpr int kDiabloRising = 0;  // "diablo": the devil rising in the intro
inline constexpr int kDiabloRisingCount = 21;
inline constexpr int kDiabloFreeDiablo = 21;  // "freeDiablo": the devil floating over the panel
inline constexpr int kDiabloBackground = 22;   // "FonDiablo": the panel's background
inline constexpr int kDiabloCount = 23;

// ---- ImageList::More: messages, help, service, denominations -------------
inline constexpr int kMoreFreeGames = 0;    // "FreeGames": the free games banner
inline constexpr int kMoreYourChoice = 1;   // "youChoice"
inline constexpr int kMoreDenominationBadge = 2;  // "cr05".."cr10": by denomination index
inline constexpr int kMoreDenominationBadgeCount = 5;
inline constexpr int kMoreHelpStart = 7;    // "helpstart": the prompt under the help pages
inline constexpr int kMoreHelpPage0 = 8;    // "HelpScreen": help page p is kMoreHelpPage0 + p
inline constexpr int kMoreHelpPageCount = 6;
inline constexpr int kMoreGlass = 14;       // "Stakan": the glass filling up
inline constexpr int kMoreGlassCount = 5;
inline constexpr int kMoreTap = 19;         // "rushka": the tap over the glass
inline constexpr int kMorePayoutPanel = 20;  // "sliv": the payout panel
inline constexpr int kMoreCallAttendant = 21;  // "callAtt": lit, then dark
inline constexpr int kMoreCallAttendantCount = 2;
inline constexpr int kMoreHalfCredit = 23;     // "05": the value 0.5 in the payout panel
inline constexpr int kMoreServiceScreen = 24;  // "ServiceScr"
inline constexpr int kMoreGreenDiablo = 25;    // "GreenDiablo": a free-game symbol's cell
inline constexpr int kMoreGreenDiabloCount = 2;
inline constexpr int kMoreCreditsLit = 27;     // "credits": the chosen denomination, by index
inline constexpr int kMoreCreditsLitCount = 5;
inline constexpr int kMoreCreditsDark = 32;    // "noActivcredits": the others, by index
inline constexpr int kMoreCreditsDarkCount = 5;
inline constexpr int kMoreCount = 37;

// ---- ImageList::Crazy: the super-win figure and its backgrounds ----------
inline constexpr int kCrazyHead = 0;        // "head"
inline constexpr int kCrazyLeftFist = 1;    // "leftKulak"
inline constexpr int kCrazyLeftArm = 2;     // "leftHand"
inline constexpr int kCrazyRightFist = 3;   // "rightKulak"
inline constexpr int kCrazyRightArm = 4;    // "rightHand"
inline constexpr int kCrazyBody = 5;        // "body"
inline constexpr int kCrazyTail = 6;        // "hvost"
inline constexpr int kCrazyFlash = 7;       // "fon": the flash of the screen
inline constexpr int kCrazyScene = 8;       // "fon": hell, behind the figure
inline constexpr int kCrazyCount = 9;

// ---- ImageList::Audit: the attendant's audit screens -----------------------
inline constexpr int kAuditBackground = 0;  // "AuditScreen": the page background, 640x480
inline constexpr int kAuditArmedPanel = 1;  // "ResetArmed": the keys bar of an armed period reset
inline constexpr int kAuditRowBand = 2;     // "RowBand": behind every other table row
inline constexpr int kAuditTitle = 3;       // "TitleMeters" ...: the page titles, in page order
inline constexpr int kAuditTitleCount = 7;
inline constexpr int kAuditCount = 10;

// Runs that follow each other without a gap.
static_assert(kReelsCandle == kReelsManAnim + kReelsManAnimCount);
static_assert(kReelsFireBottle == kReelsRotateReel + kReelsRotateReelCount);
static_assert(kReelsBanner == kReelsBonElAnim + kReelsBonElAnimCount);
static_assert(kItemsCenter == kItemsUp + kItemsSymbolCount && kItemsBottom == kItemsCenter + kItemsSymbolCount);
static_assert(kLineCellFrame == kLineWinLine + kLineWinLineCount);
static_assert(kLineNumRight == kLineNumLeft + kLineNumSideCount);
static_assert(kFontsRed == kFontsStandard + kFontsDigitCount && kFontsYellow == kFontsRed + kFontsDigitCount &&
              kFontsBig == kFontsYellow + kFontsDigitCount);
static_assert(kCardJoker == kCardFace + kCardFaceCount);
static_assert(kBonusBottle == kBonusBarrel + kBonusBarrelCount && kBonusPan == kBonusBottle + kBonusBottleCount &&
              kBonusMeat == kBonusPan + kBonusPanCount && kBonusHat == kBonusMeat + kBonusMeatCount &&
              kBonusBox == kBonusHat + kBonusHatCount && kBonusEmptyBarrel == kBonusBox + kBonusBoxCount &&
              kBonusWinBadge == kBonusEmptyBarrel + kBonusEmptyBarrelCount);
static_assert(kDiabloFreeDiablo == kDiabloRising + kDiabloRisingCount);
static_assert(kMoreHelpStart == kMoreDenominationBadge + kMoreDenominationBadgeCount &&
              kMoreGlass == kMoreHelpPage0 + kMoreHelpPageCount && kMoreTap == kMoreGlass + kMoreGlassCount &&
              kMoreHalfCredit == kMoreCallAttendant + kMoreCallAttendantCount &&
              kMoreCreditsLit == kMoreGreenDiablo + kMoreGreenDiabloCount &&
              kMoreCreditsDark == kMoreCreditsLit + kMoreCreditsLitCount &&
              kMoreCount == kMoreCreditsDark + kMoreCreditsDarkCount);

}  // namespace korvath
