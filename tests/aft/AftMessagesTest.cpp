// Long polls 72, 73, 74 read and answered.
#include <gtest/gtest.h>

#include "tests/sas/Fixture.h"
#include "AftRig.h"
#include "aft/AftMessages.h"

namespace korvath::aft {
namespace {

using sas::test::Hex;
using sas::test::ToHex;
using test::Request;
using test::WithCrc;

TEST(Decode72, AWholeTransferRequest) {
    for (bool tail : {true, false}) {
        Request q;
        q.withTail = tail;
        Request72 r = Decode72(q.Bytes());
        ASSERT_EQ(r.kind, Request72::Kind::Transfer) << tail;
        EXPECT_EQ(r.transfer, q.Transfer());
        EXPECT_EQ(r.lockTimeoutMs, tail ? 10000u : 0u);
    }
    Request out;
    out.type = 0x80;
    out.code = 0x01;
    EXPECT_EQ(Decode72(out.Bytes()).transfer.type, 0x80);
}

TEST(Decode72, InterrogationAndCancel) {
    Request72 r = Decode72(Hex("01 72 02 FF 00 0F 22"));
    EXPECT_EQ(r.kind, Request72::Kind::Interrogate);
    EXPECT_EQ(r.index, 0);
    EXPECT_EQ(Decode72(WithCrc(Hex("01 72 02 FF 05"))).index, 5);
    EXPECT_EQ(Decode72(WithCrc(Hex("01 72 01 80"))).kind, Request72::Kind::Cancel);
    Request cancel;
    cancel.code = 0x80;
    EXPECT_EQ(Decode72(cancel.Bytes()).kind, Request72::Kind::Cancel);
}

TEST(Decode72, BadRequestsAreRefusedWithTheirStatus) {
    struct Case {
        const char* name;
        std::vector<uint8_t> poll;
        uint8_t status;
    };
    std::vector<Case> cases;
    auto with = [](auto change) {
        Request q;
        change(q);
        return q.Bytes();
    };
    cases.push_back({"unsupported transfer code", with([](Request& q) { q.code = 0x02; }), status::kUnsupportedCode});
    cases.push_back({"a past index in a request", with([](Request& q) { q.index = 3; }), status::kNotValidFunction});
    cases.push_back({"empty ID", with([](Request& q) { q.id = ""; }), status::kIdNotValid});
    cases.push_back({"ID of 21", with([](Request& q) { q.id = std::string(21, 'A'); }), status::kIdNotValid});
    cases.push_back({"ID not ASCII", with([](Request& q) { q.id = "T\x01X"; }), status::kIdNotValid});
    std::vector<uint8_t> nonBcd = Request().Bytes();
    nonBcd[7] = 0x1A;  // in the cashable amount
    nonBcd.resize(nonBcd.size() - 2);
    cases.push_back({"non-BCD cashable amount", WithCrc(nonBcd), status::kNotValidAmount});
    std::vector<uint8_t> badTimeout = Request().Bytes();
    badTimeout[badTimeout.size() - 3] = 0xFA;
    badTimeout.resize(badTimeout.size() - 2);
    cases.push_back({"non-BCD lock timeout", WithCrc(badTimeout), status::kNotValidAmount});
    // The ID length says 20 where 3 bytes follow.
    std::vector<uint8_t> lying = Request().Bytes();
    lying[3 + 43] = 20;
    lying.resize(lying.size() - 2);
    cases.push_back({"an ID length that lies", WithCrc(lying), status::kNotValidFunction});
    std::vector<uint8_t> receipt = Request().Bytes();
    receipt[receipt.size() - 5] = 200;  // receipt data longer than the message
    receipt.resize(receipt.size() - 2);
    cases.push_back({"a receipt length that lies", WithCrc(receipt), status::kNotValidFunction});
    std::vector<uint8_t> overlong = Request().Bytes();
    overlong.resize(overlong.size() - 2);
    overlong.push_back(0x55);
    overlong[2] = static_cast<uint8_t>(overlong.size() - 3);
    cases.push_back({"a byte too many", WithCrc(overlong), status::kNotValidFunction});
    std::vector<uint8_t> shortOne = Request().Bytes();
    shortOne.resize(3 + 30);
    shortOne[2] = 30;
    cases.push_back({"cut short", WithCrc(shortOne), status::kNotValidFunction});
    std::vector<uint8_t> frameLies = Request().Bytes();
    frameLies[2] = 255;  // a length byte that does not match the frame
    cases.push_back({"a length byte of 255", frameLies, status::kNotValidFunction});
    cases.push_back({"interrogation with a byte too many", WithCrc(Hex("01 72 03 FF 00 00")), status::kNotValidFunction});
    for (const Case& c : cases) {
        Request72 r = Decode72(c.poll);
        EXPECT_EQ(r.kind, Request72::Kind::Refused) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

TEST(Decode73And74, ReadTheirFields) {
    std::optional<Request73> read = Decode73(Hex("01 73 01 FF A7 65"));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->read);
    std::vector<uint8_t> reg = Hex("01 73 1D 01 78 56 34 12");
    for (int i = 1; i <= 20; ++i) reg.push_back(static_cast<uint8_t>(i));
    for (uint8_t b : {0x44, 0x33, 0x22, 0x11}) reg.push_back(b);
    std::optional<Request73> r = Decode73(WithCrc(reg));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 0x01);
    EXPECT_EQ(r->asset, test::kAsset);
    EXPECT_EQ(r->key, test::TestKey());
    EXPECT_EQ(r->posId, 0x11223344u);
    EXPECT_FALSE(Decode73(WithCrc(Hex("01 73 02 01 00"))));  // neither a read nor a registration
    std::optional<Request74> l = Decode74(WithCrc(Hex("01 74 00 03 10 00")));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->lockCode, 0x00);
    EXPECT_EQ(l->condition, 0x03);
    EXPECT_EQ(l->timeoutMs, 10000u);
    EXPECT_FALSE(Decode74(WithCrc(Hex("01 74 00 03 1A 00"))));  // non-BCD timeout
    EXPECT_FALSE(Decode74(WithCrc(Hex("01 74 42 00 00 00"))));  // no such lock code
    EXPECT_TRUE(Decode74(WithCrc(Hex("01 74 FF 00 00 00"))));
}

TEST(AftAnswers, ByteForByte) {
    AftRecord record;
    record.position = 1;
    record.status = status::kFull;
    record.transfer = Request().Transfer();
    record.when = {2026, 12, 18, 21, 30, 45};
    record.cumulativeCashable = 10000;
    EXPECT_EQ(ToHex(Answer72(1, record)),
              "01 72 3B 01 00 FF 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 78 56 34 12 03 54 58 31 12 18 20 "
              "26 21 30 45 00 00 00 00 00 00 05 00 00 01 00 00 05 00 00 00 00 00 05 00 00 00 00 00 B1 C6");
    EXPECT_EQ(ToHex(Answer72(1, std::nullopt)), "01 72 02 00 FF B7 D2");
    AftRegistration reg{reg::kRegistered, test::kAsset, test::TestKey(), 0x11223344};
    EXPECT_EQ(ToHex(Answer73(1, reg)),
              "01 73 1D 01 78 56 34 12 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 44 33 22 11 E2 C6");
    AftState state = test::Registered();
    Status74 s = StatusOf(state, state.registration, lock::kLocked, test::IdleFacts());
    EXPECT_EQ(ToHex(Answer74(1, s)),
              "01 74 23 78 56 34 12 00 03 00 1A 20 00 00 00 50 00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 00 00 "
              "00 00 00 00 00 11 84");
}

}  // namespace
}  // namespace korvath::aft
