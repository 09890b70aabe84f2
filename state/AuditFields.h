// The audit's saved fields: the audit section after the machine in a slot,
// a recalled game (in the slot and in a record of the recall ring), and the
// recall's part of the slot.
#pragma once

#include <string>

#include "audit/Audit.h"
#include "screen/BonusFrames.h"
#include "state/StateFile.h"

namespace korvath::statefile {

// The audit section that follows the machine in a slot, in its fixed order.
// The events are not in the slot: they are records of the ring after the
// slots, and LastEventSeq says which of them the slot's machine has seen.
template <class A, class V>
void AuditFields(A& a, V& v) {
    for (uint64_t& x : a.Lifetime.Values) v.U64("lifetime meter", x);
    for (uint64_t& x : a.Period.Values) v.U64("period meter", x);
    v.U64("LastEventSeq", a.LastEventSeq);
    v.I32("StartCredit", a.StartCredit);
    v.I32("StartTotalIn", a.StartTotalIn);
    v.I32("StartTotalOut", a.StartTotalOut);
    v.I32("BonusWinBefore", a.BonusWinBefore);
    v.I32("DoubleUpStake", a.DoubleUpStake);
    MachineIdentity& id = a.Identity;
    v.Str("Version", id.Version, 64);
    v.Str("Commit", id.Commit, 64);
    v.Str("CombSha256", id.CombSha256, 64);
    v.Str("ProgramSha256", id.ProgramSha256, 64);
    v.Str("AssetsSha256", id.AssetsSha256, 64);
    v.Str("StatePath", id.StatePath, kStatePathMax);
    v.Bool("TestMode", id.TestMode);
    v.I64("PowerUpTime", id.PowerUpTime);
    uint8_t locked = static_cast<uint8_t>(a.Locked);
    v.U8("Lockup", locked, 0, kLockupLast);
    a.Locked = static_cast<Lockup>(locked);
    v.Str("LockupText", a.LockupText, kLockupTextSize);
}

// A recalled game, in its fixed order: the same fields in the slot (the game
// in progress) and in a record of the recall ring (a complete game).
template <class G, class V>
void RecallGameFields(G& g, V& v) {
    v.U64("recall Number", g.Number);
    v.I64("recall Time", g.Time);
    v.U16("recall FreeIndex", g.FreeIndex);
    v.U16("recall FreeOf", g.FreeOf);
    v.U64("recall FreeFrom", g.FreeFrom);
    v.I32("recall Denomination", g.Denomination, {5, 10, 20, 50, 100, 0});
    v.U8("recall Lines", g.Lines, 0, 9);
    v.U8("recall BetPerLine", g.BetPerLine, 0, 20);
    v.I32("recall Stake", g.Stake);
    v.I32("recall CreditBefore", g.CreditBefore);
    v.I32("recall CreditAfter", g.CreditAfter);
    v.Bool("recall Spun", g.Spun);
    for (uint8_t& s : g.Screen) v.U8("recall Screen", s, 0, 10);
    v.U8("recall LineCount", g.LineCount, 0, kRecallLines);
    for (RecallLine& l : g.Won) {
        v.U8("recall Line", l.Line, 0, 8);
        v.U8("recall Symbol", l.Symbol, 0, 8);
        v.U8("recall Start", l.Start, 0, 2);
        v.U8("recall Count", l.Count, 0, 5);
        v.I32("recall Pay", l.Pay);
    }
    v.I32("recall ReelsWin", g.ReelsWin);
    v.U8("recall BonusSymbols", g.BonusSymbols, 0, 15);
    v.U8("recall FreeSymbols", g.FreeSymbols, 0, 15);
    v.I32("recall FreeAwarded", g.FreeAwarded);
    v.U16("recall RoundCount", g.RoundCount);
    for (RecallRound& r : g.Rounds) {
        for (uint8_t& c : r.Cards) v.U8("recall Card", c);
        v.U8("recall Replaced", r.Replaced);
        v.U8("recall Pick", r.Pick, 0, 4);
        uint8_t result = static_cast<uint8_t>(r.Result);
        v.U8("recall Result", result, 0, 4);
        r.Result = static_cast<RoundResult>(result);
        v.I32("recall WinBefore", r.WinBefore);
        v.I32("recall WinAfter", r.WinAfter);
    }
    v.Bool("recall Bonus", g.Bonus);
    v.I32("recall BonusWinBefore", g.BonusWinBefore);
    v.I32("recall BonusWinAfter", g.BonusWinAfter);
    v.U8("recall PickCount", g.PickCount, 0, kRecallPicks);
    for (RecallPick& p : g.Picks) {
        v.U8("recall Barrel", p.Barrel, 0, 4);
        v.U8("recall Object", p.Object);
        v.U8("recall Frame", p.Frame, 0, bonus::kLastFrame);
        v.I32("recall Prize", p.Prize);
    }
    v.U8("recall MultCount", g.MultCount, 0, kRecallPicks);
    for (RecallMult& x : g.Mults) {
        v.U8("recall Barrel", x.Barrel, 0, 4);
        v.I32("recall Mult", x.Mult, -1, 1000);
    }
    v.Bool("recall BonusEndedByStart", g.BonusEndedByStart);
    v.I32("recall SuperWin", g.SuperWin);
    v.I32("recall SeriesWin", g.SeriesWin);
    v.I32("recall Win", g.Win);
    v.Bool("recall Complete", g.Complete);
}

// The recall's part of a slot, after the audit section: the newest complete
// game (the games themselves are records of the recall ring) and the game in
// progress with what the recorder remembers. A slot written before the
// recall ends without it.
template <class R, class V>
void RecallFields(R& r, V& v) {
    v.U64("recall LastNumber", r.LastNumber);
    v.Bool("recall InGame", r.InGame);
    v.U64("recall SeriesFrom", r.SeriesFrom);
    v.U16("recall SeriesPlayed", r.SeriesPlayed);
    v.Bool("recall RoundOpen", r.RoundOpen);
    RecallGameFields(r.Current, v);
}

// The bill log's part of a slot, after the recall's: the number of the
// newest bill (the bills themselves are records of the bill ring). A slot
// written before the bill log ends without it: its bills are in its events.
template <class A, class V>
void BillFields(A& a, V& v) {
    v.U64("LastBillSeq", a.LastBillSeq);
}

// The held wins of a running free-game series, after the recall's part. A
// slot written before them ends without it; its running series is held as
// the earlier version counted it (HoldRunningSeries).
template <class A, class V>
void HeldFields(A& a, V& v) {
    v.U64("HeldWin", a.HeldWin);
}

// The floor link's part, after the recall. A slot written before the link
// ends without it.
template <class F, class V>
void FloorFields(F& f, V& v) {
    v.Str("floor Exceptions", f.Exceptions, kFloorExceptionsSize);
    v.Bool("floor PlayDisabled", f.PlayDisabled);
    v.Bool("floor BillsDisabled", f.BillsDisabled);
    v.I64("floor ClockOffset", f.ClockOffset);
    v.Str("floor Settings", f.Settings, kFloorSettingsSize);
    v.Bool("floor InGame", f.InGame);
    v.U64("floor GameCoinOut", f.GameCoinOut);
    v.U64("floor GamesWon", f.GamesWon);
    v.U64("floor GamesLost", f.GamesLost);
    v.U32("floor LastBillFace", f.LastBillFace);
    v.Str("floor Port", f.Port, kFloorPortSize);
    v.U8("floor Address", f.Address, 0, 127);
    v.U8("floor Framing", f.Framing, 0, 2);
    v.Bool("floor Up", f.Up);
    v.I64("floor LastPoll", f.LastPoll);
    v.U64("floor HostCommands", f.HostCommands);
}

// The cashless transfers' part, after the floor link's. A slot written
// before the transfers ends without it: no transfers. The history is not
// here: its records are in the transfer ring after the recall ring.
template <class F, class V>
void AftFields(F& f, V& v) {
    v.Str("aft Record", f.Aft, kFloorAftSize);
    v.U64("aft Seq", f.AftSeq);
    v.U64("aft InMoney", f.AftInMoney);
    v.U64("aft InCount", f.AftInCount);
    v.U64("aft OutMoney", f.AftOutMoney);
    v.U64("aft OutCount", f.AftOutCount);
    v.U8("aft Registration", f.AftRegistration);
    v.U32("aft PosId", f.AftPosId);
}

// A card code of a recalled round, an object kind of a pick: what the
// game's values can be, or none; empty when they are.
std::string CheckRecallGame(const RecallGame& g);

}  // namespace korvath::statefile
