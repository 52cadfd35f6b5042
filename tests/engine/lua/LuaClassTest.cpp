// The export conventions scripts rely on, checked from the Lua side.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "LuaTestHelpers.h"
#include "engine/lua/LuaClass.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using namespace kelm::engine::lua;
using kelm::test::LogCapture;

namespace {

// Counts live instances, to see that C++ locals are destroyed on every error path.
struct Tracker {
    // The fixture constructor sets this back to 0, so a test can compare it with 0 after an error.
    // A value left at 1 means that a throwing export lost its frame without running the
    // destructor.
    static inline int live = 0;
    Tracker() { ++live; }
    ~Tracker() { --live; }
    // An implicit copy would skip the counting constructor but still run the destructor, pulling
    // `live` below zero. Deleting copies keeps one decrement for one increment.
    Tracker(const Tracker&) = delete;
    Tracker& operator=(const Tracker&) = delete;
};

// Host class behind most exports in this file. It offers a method, a getter and setter pair, plain
// data members and static data, so that the fixture can export one of each kind.
struct Account {
    Account() = default;
    explicit Account(int start) : balance(start) {}
    virtual ~Account() = default;

    // Returns the new balance, not the amount paid in: Account(5) followed by Deposit(3) gives 8.
    int Deposit(int n) { return balance += n; }
    int Balance() const { return balance; }
    void SetBalance(int b) { balance = b; }

    int balance = 0;
    std::string owner = "nobody";

    // Static data outlives a test, and scripts can write it through the exports. The fixture
    // constructor therefore restores both values before it exports the class.
    static inline int count = 0;
    static inline std::string label = "bank";
};

// Holds real data ahead of the Account part of Savings. That keeps the two bases at different
// addresses, so a missing pointer adjustment would read or write the wrong memory.
struct Tagged {
    virtual ~Tagged() = default;
    std::string tag = "tag";
};

// Account is not the first base: passing a Savings where an Account is expected
// needs the pointer adjusted.
struct Savings : Tagged, Account {
    double rate = 0.5;
};

// Never registered with LuaClass. The `Unexported` static returns one, which forces the binding to
// handle a type it has no class for.
struct NotExported {
    int x = 0;
};

// The gap before 7 matters: a conversion that used the position of an entry instead of its value
// would give 2 for Auto, and the ModeOf check would fail.
enum class Mode { Off = 0, On = 1, Auto = 7 };

// Keeps a Lua function alive after the call that passed it in. Because it is a global, it would
// outlive the environment of the test unless the fixture cleared it.
std::function<int(int)> g_kept;
// Backing map for the `Store` property. The view is built over this object, so tests compare the
// map itself after a script has written through the view.
std::map<std::string, int> g_store;

// GoogleTest builds a fresh fixture for each test, so each one gets its own environment with the
// classes exported again. Only the globals and static members carry over, and those are reset by
// hand.
class LuaClassTest : public ::testing::Test {
protected:
    // Shared state is reset first, then Account is exported, and after it Savings, which names
    // Account as its base.
    LuaClassTest() {
        Tracker::live = 0;
        Account::count = 0;
        Account::label = "bank";
        g_store.clear();

        LuaClass<Account>(env, "Account")
            .Namespace("CodeCore")
            .Constructor<>()
            .Constructor<int>()
            .Method("Deposit", &Account::Deposit)
            .Property("Balance", &Account::Balance, &Account::SetBalance)
            .Property("Doubled", [](const Account& a) { return a.balance * 2; })
            .Field("owner", &Account::owner)
            .StaticProperty(
                "Count", [] { return Account::count; }, [](int c) { Account::count = c; })
            .StaticProperty("Version", [] { return 3; })
            .StaticField("Label", &Account::label)
            .Static("Transfer",
                    [](Account& from, Account& to, int n) {
                        // Both accounts arrive by reference, so the change lands in the objects
                        // the script holds. Moving 4 from Account(10) to Account(1) leaves 6 and
                        // 5.
                        from.balance -= n;
                        to.balance += n;
                    })
            // out values come back as extra results
            .Static("DivMod",
                    [](int a, int b) {
                        // Integer division by zero is undefined in C++, so this case returns
                        // before dividing. It still returns three values, which keeps the number
                        // of results the same for the script.
                        if (b == 0) return std::tuple(false, 0, 0);
                        // For 7 and 2 this gives true, 3 and 1, and the tuple elements reach Lua
                        // as three separate results.
                        return std::tuple(true, a / b, a % b);
                    })
            .Static("Pick", [](int) { return std::string("int"); })
            .Static("Pick", [](double) { return std::string("double"); })
            .Static("Pick", [](const std::string&) { return std::string("string"); })
            .Static("Pick", [](int, int) { return std::string("two"); })
            .Static("Int32", [](int32_t v) { return v; })
            .Static("UInt8", [](uint8_t v) { return v; })
            .Static("Int64", [](int64_t v) { return v; })
            .Static("UInt64", [](uint64_t v) { return v; })
            .Static("Float", [](float v) { return v; })
            .Static("Flag", [](bool v) { return !v; })
            .Static("Echo", [](const std::string& s) { return s; })
            .Static("EchoBytes", [](const Bytes& b) { return b; })
            .Static("ViewSize", [](std::string_view s) { return s.size(); })
            .Static("OptionalBytes", [](const Bytes* b) { return b ? static_cast<int>(b->size()) : -1; })
            .Static("Sum",
                    [](const std::vector<int>& v) {
                        int s = 0;
                        for (int x : v) s += x;
                        return s;
                    })
            .Static("Reverse",
                    [](std::vector<std::string> v) { return std::vector<std::string>(v.rbegin(), v.rend()); })
            .Static("Total",
                    [](const std::map<std::string, int>& m) {
                        int s = 0;
                        for (const auto& [k, v] : m) s += v;
                        return s;
                    })
            .Static("Squares",
                    [](int n) {
                        std::map<std::string, int> m;
                        // Squares(3) fills k1 = 1, k2 = 4 and k3 = 9. With n at 0 or below, the
                        // loop does not run and the script gets an empty table.
                        for (int i = 1; i <= n; ++i) m["k" + std::to_string(i)] = i * i;
                        return m;
                    })
            .Static("Greet", [](std::optional<std::string> name) { return "hi " + name.value_or("you"); })
            .Static("Maybe", [](bool some) { return some ? std::optional<int>(5) : std::nullopt; })
            .Static("ModeOf", [](Mode m) { return static_cast<int>(m); })
            .Static("Apply", [](const std::function<int(int)>& f, int x) { return f(x); })
            .Static("Keep", [](std::function<int(int)> f) { g_kept = std::move(f); })
            .Static("Boom",
                    [](const std::string& what) -> int {
                        // The tracker and a heap-allocated string exist before the throw, so
                        // unwinding has something to destroy. If the frame were skipped, `live`
                        // would stay at 1 and the string would leak.
                        Tracker t;
                        std::string heap(200, 'x');
                        throw std::runtime_error(what);
                    })
            .Static("BoomOther",
                    []() -> int {
                        Tracker t;
                        // An int is not a std::exception and has no what(), so the binding needs a
                        // separate catch for it and can only report a general message.
                        throw 42;
                    })
            .Static("CallBack",
                    [](const LuaRef& fn) {
                        // These locals are alive while the script function runs. A Lua error that
                        // jumped over this frame would skip their destructors, which the tests
                        // would see as `live` staying at 1.
                        Tracker t;
                        std::vector<std::string> heap(10, std::string(100, 'y'));
                        // Passes 7, which is why the expected error texts end in 7, and requires
                        // the result to convert to int.
                        return fn.Call<int>(7);
                    })
            .Static("Unexported", [] { return NotExported{}; })
            .StaticProperty("Store", [] { return LuaMapView(g_store); });

        // The second template argument names the base class. Through it a Savings answers to
        // Deposit, Balance and the statics, none of which are registered again here.
        LuaClass<Savings, Account>(env, "Savings")
            .Constructor<>()
            .Field("rate", &Savings::rate)
            .Method("Describe", [](const Savings& s) { return s.tag + ":" + std::to_string(s.balance); });

        // Names and numbers are written out by hand and have to agree with the C++ enum; a changed
        // enumerator needs the same change here.
        LuaEnum(env, "Mode", {{"Off", 0}, {"On", 1}, {"Auto", 7}}).Namespace("CodeCore");
    }
    // The destructor body runs before the members are destroyed, so `g_kept` drops its Lua
    // function while `env` still exists. Without this line the reference would last into the next
    // test.
    ~LuaClassTest() override { g_kept = nullptr; }

    LuaResults Run(const std::string& code) { return env.DoString(code); }
    LuaValue One(const std::string& code) { return kelm::test::FirstResult(env, code); }
    std::string ErrorOf(const std::string& code) { return kelm::test::ErrorOf(env, code); }

    LuaEnv env;
};

// Covers the plain use of each kind of member from a script, with results chosen so that one
// number shows several facts.
TEST_F(LuaClassTest, StaticsMethodsPropertiesAndConstructors) {
    EXPECT_EQ(One("local a = Account(5); return a:Deposit(3)").AsInteger(), 8);
    EXPECT_EQ(One("return Account():Deposit(1)").AsInteger(), 1);
    // The computed property follows the write to Balance: 10 + 20 = 30. A value cached at
    // construction would have given 10 + 4 = 14.
    EXPECT_EQ(One("local a = Account(2); a.Balance = 10; return a.Balance + a.Doubled").AsInteger(), 30);
    EXPECT_EQ(One("local a = Account(); a.owner = 'ann'; return a.owner").AsString(), "ann");
    // The balances are packed into one number, 6 * 100 + 5 = 605, so a mistake on either side of
    // the transfer shows.
    EXPECT_EQ(One("local a, b = Account(10), Account(1); Account.Transfer(a, b, 4); return a.Balance * 100 + b.Balance")
                  .AsInteger(),
              605);

    // Writes to the class table have to reach the C++ statics, which the next two checks read
    // directly on the host side.
    Run("Account.Count = 4; Account.Label = 'vault'");
    EXPECT_EQ(Account::count, 4);
    EXPECT_EQ(Account::label, "vault");
    EXPECT_EQ(One("return Account.Count + Account.Version").AsInteger(), 7);
    // Compares the tables themselves: the global name and the namespaced name must lead to the
    // same class, not to two copies.
    EXPECT_TRUE(One("return CodeCore.Account == Account and CodeCore.Mode.Auto == 7").AsBool());
    // Scripts may add their own members to a class table.
    EXPECT_EQ(One("function Account.Extra() return 9 end; return Account.Extra()").AsInteger(), 9);
}

TEST_F(LuaClassTest, MisuseRaisesClearErrors) {
    // Counts in the messages leave out self, so `a:Deposit(1, 2)` reports 2 arguments. With a dot,
    // as in `a.Deposit(5)`, the 5 lands in the place of self, hence "got number"; `f()` has no
    // self at all.
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"Account.Version = 1", "static property 'Version' of Account is read-only"},
        {"local a = Account(); a.Doubled = 1", "property 'Doubled' of Account is read-only"},
        {"local a = Account(); a.nothing = 1", "attempt to set unknown member 'nothing' of Account"},
        {"local a = Account(); a.Deposit = 1", "cannot assign to method 'Deposit' of Account"},
        {"local a = Account(); a.Deposit(5)", "bad self to 'Deposit' (Account expected, got number)"},
        {"local a = Account(); local f = a.Deposit; f()", "call it with a colon"},
        {"Account(1, 2, 3)", "wrong number of arguments to 'Account' (0 or 1 expected, got 3)"},
        {"local a = Account(); a:Deposit(1, 2)", "wrong number of arguments to 'Deposit' (1 expected, got 2)"},
        {"Account.Pick(true)", "no overload of 'Pick' takes (boolean)"},
        {"Account.Transfer(Account(), 5, 1)", "bad argument #2 to 'Transfer' (Account expected, got number)"},
        {"Account.Unexported()", "its class is not exported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Only part of the text is compared, since the error may also carry a position in the
        // chunk. The full error is printed when a check fails.
        EXPECT_NE(ErrorOf(c.code).find(c.message), std::string::npos) << ErrorOf(c.code);
    }
}

TEST_F(LuaClassTest, OverloadsByCountThenIntegerOrFloat) {
    // The Lua subtype decides, not the value: 1.0 and 2^3 are whole numbers but floats, while 7 //
    // 2 stays an integer. The string '1' must choose the string overload even though Lua could
    // convert it to a number. With two arguments the count alone settles the choice.
    const struct {
        const char* call;
        const char* picked;
    } cases[] = {
        {"Account.Pick(1)", "int"},      {"Account.Pick(1.0)", "double"}, {"Account.Pick(1.5)", "double"},
        {"Account.Pick(2^3)", "double"}, {"Account.Pick(7 // 2)", "int"}, {"Account.Pick('1')", "string"},
        {"Account.Pick(1, 2)", "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(One(std::string("return ") + c.call).AsString(), c.picked);
    }
}

TEST_F(LuaClassTest, IntegersAreRangeChecked) {
    // The rows sit on both sides of each limit. 3.0 passes because it converts exactly, while 3.5
    // and NaN (0/0) have no integer form. 1e10 does have one, so it must fail with the range error
    // instead. 2^63 is a float exactly one above math.maxinteger.
    const struct {
        const char* call;
        const char* error;  // empty: returns the value given in `value`
        int64_t value;
    } cases[] = {
        {"Int32(2147483647)", "", 2147483647},
        {"Int32(-2147483648)", "", -2147483648LL},
        {"Int32(3.0)", "", 3},
        {"Int32(2147483648)", "number 2147483648 is out of range for int32", 0},
        {"Int32(-2147483649)", "out of range for int32", 0},
        {"Int32(3.5)", "bad argument #1 to 'Int32' (number has no integer representation)", 0},
        {"Int32(0/0)", "number has no integer representation", 0},
        {"Int32(1e10)", "out of range for int32", 0},
        {"Int32('3')", "bad argument #1 to 'Int32' (number expected, got string)", 0},
        {"UInt8(255)", "", 255},
        {"UInt8(256)", "out of range for uint8", 0},
        {"UInt8(-1)", "out of range for uint8", 0},
        {"Int64(math.maxinteger)", "", INT64_MAX},
        {"Int64(2^63)", "out of range for int64", 0},
        {"UInt64(-1)", "out of range for uint64", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string code = std::string("return Account.") + c.call;
        // A non-empty error text selects the failure check; for those rows the 0 in `value` is
        // only a filler.
        if (*c.error) {
            EXPECT_NE(ErrorOf(code).find(c.error), std::string::npos) << ErrorOf(code);
        } else {
            EXPECT_EQ(One(code).AsInteger(), c.value);
        }
    }
    // The float 3.0 went in but an int32 came out, so Lua must see the integer subtype. The next
    // check is the reverse: an integer 1 returns from a float function as a float.
    EXPECT_EQ(One("return math.type(Account.Int32(3.0))").AsString(), "integer");
    EXPECT_EQ(One("return math.type(Account.Float(1))").AsString(), "float");
    // Lua treats any number as true in a condition, but a bool parameter must not follow that rule
    // and refuses 1.
    EXPECT_NE(ErrorOf("Account.Flag(1)").find("boolean expected, got number"), std::string::npos);
}

TEST_F(LuaClassTest, OutValuesComeBackAsExtraResults) {
    auto r = Run("return Account.DivMod(7, 2)");
    // An ASSERT, because the indexing below would be out of bounds if results were missing.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), 3);
    EXPECT_EQ(r[2].AsInteger(), 1);
    // The extra parentheses cut the call down to its first result, the false from the division by
    // zero branch.
    EXPECT_FALSE(One("return (Account.DivMod(1, 0))").AsBool());
}

TEST_F(LuaClassTest, StringsAndBytesAreBinarySafe) {
    // C++ turns the double backslashes into single ones, so Lua sees the escapes \0 and \255 and
    // builds four bytes: a, NUL, b and 0xff.
    EXPECT_EQ(One("return #Account.Echo('a\\0b\\255')").AsInteger(), 4);
    // The length is given because a std::string built from the literal alone would stop at the
    // first NUL and hold only "a".
    EXPECT_EQ(One("return Account.Echo('a\\0b\\255')").AsString(), std::string("a\0b\xff", 4));
    EXPECT_TRUE(One("local s = '\\0\\1\\2\\0'; return Account.EchoBytes(s) == s").AsBool());
    EXPECT_EQ(One("return Account.ViewSize('x\\0y')").AsInteger(), 3);
    // nil arrives as a null pointer and gives -1, while 'ab' gives 2, so the sum is -10 + 2 = -8.
    // An empty string in place of null would give 0 + 2.
    EXPECT_EQ(One("return Account.OptionalBytes(nil) * 10 + Account.OptionalBytes('ab')").AsInteger(), -8);
    // A number is accepted where a string is wanted, as Lua does.
    EXPECT_EQ(One("return Account.Echo(12)").AsString(), "12");

    // The same check from the host side: the exported function is fetched as a reference, so the
    // bytes cross into Lua and back through Call.
    LuaRef echo = env.Globals().Get<LuaRef>("Account").Get<LuaRef>("Echo");
    // Six bytes with a NUL at both ends, so that losing either the start or the end would show.
    const std::string blob("\0zero\0", 6);
    EXPECT_EQ(echo.Call<std::string>(blob), blob);
}

TEST_F(LuaClassTest, ListsMapsOptionalsAndEnumsCross) {
    EXPECT_EQ(One("return Account.Sum({1, 2, 3, 4})").AsInteger(), 10);
    // The reversed list is c, b, a, so the first and third elements and the length give "ca3".
    EXPECT_EQ(One("local r = Account.Reverse({'a', 'b', 'c'}); return r[1] .. r[3] .. #r").AsString(), "ca3");
    EXPECT_EQ(One("return Account.Total({x = 1, y = 20})").AsInteger(), 21);
    EXPECT_EQ(One("local m = Account.Squares(3); return m.k1 + m.k2 + m.k3").AsInteger(), 14);
    // A missing argument and an explicit nil must both count as an empty optional; only 'bo'
    // replaces the default "you".
    EXPECT_EQ(One("return Account.Greet() .. ',' .. Account.Greet(nil) .. ',' .. Account.Greet('bo')").AsString(),
              "hi you,hi you,hi bo");
    EXPECT_TRUE(One("return Account.Maybe(false) == nil and Account.Maybe(true) == 5").AsBool());
    EXPECT_EQ(One("return Account.ModeOf(Mode.Auto)").AsInteger(), 7);

    // The position in the message follows Lua and starts at 1, so the string in {1, 'x'} is
    // element 2.
    EXPECT_NE(
        ErrorOf("Account.Sum({1, 'x'})").find("bad argument #1 to 'Sum' (element 2: number expected, got string)"),
        std::string::npos);
    EXPECT_NE(ErrorOf("Account.Total({x = 1, y = {}})").find("field 'y': number expected, got table"),
              std::string::npos);
    // Keys are converted as strictly as values: true is not turned into the text "true".
    EXPECT_NE(ErrorOf("Account.Total({[true] = 1})").find("key: string expected, got boolean"), std::string::npos);

    // Conversion also works on results a chunk hands to the host, with the container type chosen
    // by the caller.
    auto v = env.DoString("return {3, 4}, {a = 'x'}");
    EXPECT_EQ(v[0].As<std::vector<int>>(), (std::vector<int>{3, 4}));
    EXPECT_EQ((v[1].As<std::map<std::string, std::string>>()), (std::map<std::string, std::string>{{"a", "x"}}));
}

TEST_F(LuaClassTest, BaseMembersReachDerivedInstances) {
    // Deposit works on the Account part and Describe reads both parts, so "tag:4" appears only if
    // both pointers are right.
    EXPECT_EQ(One("local s = Savings(); s:Deposit(4); return s:Describe()").AsString(), "tag:4");
    EXPECT_EQ(One("local s = Savings(); s.Balance = 3; return s.Balance + s.rate").AsNumber(), 3.5);
    // The Account part of a Savings sits after its Tagged part.
    EXPECT_EQ(One("local s, a = Savings(), Account(10); Account.Transfer(a, s, 4); return s.Balance").AsInteger(), 4);
    // The fixture set Account::count to 0, and the derived class must find that static through its
    // base.
    EXPECT_EQ(One("return Savings.Count").AsInteger(), 0);
    EXPECT_EQ(One("return Savings.DivMod(9, 4)").AsBool(), true);
    // A base method accepts a derived object, but not the other way round: Describe would read a
    // tag that a plain Account does not have.
    EXPECT_NE(ErrorOf("local f = Savings().Describe; f(Account())")
                  .find("bad self to 'Describe' (Savings expected, got Account)"),
              std::string::npos);
}

TEST_F(LuaClassTest, CppExceptionsBecomeLuaErrorsAfterLocalsAreGone) {
    // The result goes through a local so that this is not a tail call. The calling Lua function
    // then still has a frame, and the error can be given the position "chunk:1:".
    auto r = Run("return pcall(function() local x = Account.Boom('broken'); return x end)");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "chunk:1: broken");
    EXPECT_EQ(Tracker::live, 0);

    // pcall calls the export directly, with no Lua function in between that could supply a line,
    // so only the text is searched for.
    r = Run("return pcall(Account.BoomOther)");
    EXPECT_NE(r[1].AsString().find("unknown C++ exception"), std::string::npos);
    EXPECT_EQ(Tracker::live, 0);

    // A Lua error inside a callback crosses the C++ frame as an exception, then goes on as a Lua error.
    r =
        Run("local function inner(x) error('inner failed ' .. x) end\n"
            "return pcall(Account.CallBack, inner)");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "chunk:1: inner failed 7");
    EXPECT_EQ(Tracker::live, 0);

    // Host -> Lua -> C++ -> Lua, and back, while the outer host call is still running.
    Run("function viaHost(fn) return Account.CallBack(fn) * 10 end\n"
        "function plusOne(x) return x + 1 end\n"
        "function failing(x) error('nested ' .. x) end");
    LuaRef viaHost = env.Globals().Get<LuaRef>("viaHost");
    // CallBack passes 7, plusOne returns 8 and viaHost multiplies by 10, giving 80.
    EXPECT_EQ(viaHost.Call<int>(env.Globals().Get<LuaRef>("plusOne")), 80);
    try {
        viaHost.Call(env.Globals().Get<LuaRef>("failing"));
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        // `failing` is on the third line of the chunk that defined it, and an error names the line
        // where it was raised, not where the host called.
        EXPECT_EQ(e.message(), "chunk:3: nested 7");
        EXPECT_NE(e.traceback().find("viaHost"), std::string::npos);
    }
    // The same call is repeated after the failure, to show that the error left the environment fit
    // for further host calls.
    EXPECT_EQ(viaHost.Call<int>(env.Globals().Get<LuaRef>("plusOne")), 80);
    EXPECT_EQ(Tracker::live, 0);

    // Uncaught, it reaches the host with the traceback of the whole path.
    try {
        env.DoString(
            "local function inner() error('deep') end\n"
            "function outer() return Account.CallBack(inner) end\n"
            "outer()",
            "game/main.lua");
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        // The message keeps the position of the innermost error, while the traceback must also
        // name `outer`, the function above the C++ frame.
        EXPECT_EQ(e.message(), "game/main.lua:1: deep");
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos);
        EXPECT_NE(e.traceback().find("outer"), std::string::npos);
    }
    EXPECT_EQ(Tracker::live, 0);
}

TEST_F(LuaClassTest, CallbacksAndDelegates) {
    EXPECT_EQ(One("return Account.Apply(function(x) return x * 3 end, 5)").AsInteger(), 15);
    Run("Account.Keep(function(x) return x + 1 end)");
    // Calling an empty std::function would throw std::bad_function_call, so the test stops here if
    // nothing was kept.
    ASSERT_TRUE(g_kept);
    // The chunk that created the function has already finished, so only `g_kept` still keeps it in
    // use.
    EXPECT_EQ(g_kept(41), 42);

    Run("Account.Keep(function(x) return 'not a number' end)");
    try {
        g_kept(1);
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        // The Lua function itself ended normally and the fault appears when its result is
        // converted, which is why the message has no chunk position.
        EXPECT_EQ(e.message(), "bad result #1 from Lua (number expected, got string)");
    }

    Run("Account.Keep(function(x) error('refused') end)");
    EXPECT_THROW(g_kept(1), LuaException);
}

TEST_F(LuaClassTest, RefsCallGetAndSet) {
    Run("hook = {count = 0}\n"
        "function hook:Update(dt) self.count = self.count + dt; return self.count, 'ok' end");
    LuaRef hook = env.Globals().Get<LuaRef>("hook");
    ASSERT_TRUE(hook.IsTable());
    LuaRef update = hook.GetFunction("Update");
    ASSERT_TRUE(update.IsFunction());
    // A field that exists but holds a number gives the same nil reference as a missing one, so
    // callers can test for a hook with one check.
    EXPECT_TRUE(hook.GetFunction("count").IsNil());
    EXPECT_TRUE(hook.GetFunction("Missing").IsNil());

    // The fetched function is not bound to its table, so `hook` is passed by hand as self. The
    // tuple type gives each of the two results its own conversion.
    auto [count, word] = update.Call<std::tuple<double, std::string>>(hook, 0.5);
    EXPECT_EQ(count, 0.5);
    EXPECT_EQ(word, "ok");
    auto all = update.Call(hook, 1);
    ASSERT_EQ(all.size(), 2u);
    // The count is kept in the Lua table between calls: 0.5 from the first call plus 1 gives 1.5.
    EXPECT_EQ(all[0].AsNumber(), 1.5);

    // Called from the host, a hook runs as on the main thread; inside a coroutine it does not.
    Run("function where() local _, main = coroutine.running(); return main end\n"
        "function inside() return coroutine.wrap(where)() end");
    EXPECT_TRUE(env.Globals().Get<LuaRef>("where").Call<bool>());
    EXPECT_FALSE(env.Globals().Get<LuaRef>("inside").Call<bool>());

    hook.Set("count", 10);
    EXPECT_EQ(hook.Get<int>("count"), 10);
    EXPECT_EQ(hook.Get("count"), LuaValue(10));

    try {
        // A default-constructed reference acts as nil and must throw when called.
        LuaRef().Call();
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_EQ(e.message(), "attempt to call a nil value");
    }
    // Has to exist before TryCall, which returns false and logs the error instead of throwing it.
    LogCapture cap;
    Run("function bad() error('nope') end");
    EXPECT_FALSE(env.Globals().Get<LuaRef>("bad").TryCall());
    EXPECT_EQ(cap.Count(LogLevel::Error, "nope"), 1u);
}

TEST_F(LuaClassTest, MapViewChangesTheHostMapInPlace) {
    // Filled from the host, without telling Lua, before the script asks for the view.
    g_store = {{"a", 1}, {"b", 2}, {"c", 3}};
    // One script covers the three kinds of write: a new key is inserted, nil erases and an
    // existing key is overwritten.
    Run("local s = Account.Store; s.d = 4; s.a = nil; s.b = 20");
    EXPECT_EQ(g_store, (std::map<std::string, int>{{"b", 20}, {"c", 3}, {"d", 4}}));
    // Three entries are left and c is 3, so 3 * 100 + 3 = 303 checks the length and a lookup
    // together.
    EXPECT_EQ(One("local s = Account.Store; return #s * 100 + s.c").AsInteger(), 303);
    // Reading with a key of the wrong type gives nil, as in a plain table. Writing with one is an
    // error, as the last check of this test shows.
    EXPECT_TRUE(One("return Account.Store.zzz == nil and Account.Store[1] == nil").AsBool());
    // Erasing while walking is safe: the walk resumes after the key.
    EXPECT_EQ(One("local n, s = '', Account.Store\n"
                  "for k, v in pairs(s) do n = n .. k .. v; s[k] = nil end\n"
                  "return n")
                  .AsString(),
              "b20c3d4");
    // The loop erased each entry it visited, so any entry left here would be one that the walk
    // skipped.
    EXPECT_TRUE(g_store.empty());
    EXPECT_NE(ErrorOf("Account.Store.x = 'text'").find("bad value for LuaMapView (number expected, got string)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Account.Store[true] = 1").find("bad key for LuaMapView"), std::string::npos);
}

}  // namespace
