// The formula compiler: values, precedence, signs, compile errors and evaluation errors.
#include "generators/formel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Keeps a refused compilation apart from a failed evaluation: ok and wert carry information only
// when uebersetzt is true.
struct Ergebnis {
    bool uebersetzt;
    bool ok;
    double wert;
};

// Each call compiles afresh with the fixed names x, z, r and w; values a test leaves out are 0. A
// refused formula is never evaluated and comes back as {false, false, 0}.
Ergebnis Rechne(const std::string& text, double x = 0, double z = 0, double r = 0, double w = 0) {
    int16_t ok = 0;
    TFormelParser p(text.c_str(), "x", "z", "r", "w", ok);
    if (!ok) return {false, false, 0.0};
    int16_t auswertOk = 0;
    double wert = p.Auswerten(x, z, r, w, auswertOk);
    return {true, auswertOk != 0, wert};
}

// Rounded to nine decimals, this lies about 4e-10 above pi. Half of it is therefore just past the
// pole of the tangent, where tan is roughly -5e9 instead of infinite.
constexpr double kPi = 3.141592654;

TEST(Formel, TableOfValues) {
    struct Fall {
        const char* text;
        double x;
        double erwartet;
    };
    // "2^3^2" is (2^3)^2 = 64, not 2^9 = 512, and "-2^2" is (0-2)^2 = 4 because the sign binds
    // before the power. Only x is passed on, so cos(r)*10/(r+1) sees r = 0 and gives 1*(10/1) =
    // 10.
    const Fall faelle[] = {
        // Precedence: sign, e, ^, /, *, then + and -, each grouping from the left.
        {"2^3^2", 0, 64},
        {"-2^2", 0, 4},
        {"2*(-3)", 0, -6},
        {"2^(-1)", 0, 0.5},
        {"1+2*3", 0, 7},
        {"8/4/2", 0, 1},
        {"8/2*4", 0, 16}, // a/b*c is (a/b)*c
        {"2*8/4", 0, 4},  // a*b/c is a*(b/c)
        {"10-4-3", 0, 3}, // + and - from the left
        {"2e3", 0, 2000},
        {"1.5e-2", 0, 0.015},
        {"2e1^2", 0, 400}, // e binds tighter than ^
        {".5", 0, 0.5},
        {"5.", 0, 5},
        {"pi", 0, kPi},
        {"2*pi", 0, 2 * kPi},
        {"-pi/2", 0, -kPi / 2},
        {"SIN(X)", 0.5, std::sin(0.5)},
        {"sinh(1)", 0, std::sinh(1.0)},
        {"asinh(0)", 0, 0},
        {"cosh(x)", 1, std::cosh(1.0)},
        {"tanh(x)", 1, std::tanh(1.0)},
        {"acosh(2)", 0, std::log(2 + std::sqrt(3.0))},
        {"exp(1)", 0, std::exp(1.0)},
        {"ceil(x)", 1.2, 2},
        {"floor(x)", -1.2, -2},
        {"sgn(-3)", 0, -1},
        {"sgn(0)", 0, 0},
        {"abs(-2)", 0, 2},
        {"ln(exp(2))", 0, 2},
        {"log(1000)", 0, 3},
        {"sqrt(x)", 16, 4},
        {"(-8)^(1/3*3)", 0, -8}, // a whole exponent keeps a negative base
        {"(-2)^3", 0, -8},
        {"x*x+x", 3, 12},
        {"cos(r)*10/(r+1)", 0, 10},
        {"10/(x+1)", 1, 5},
    };
    for (const Fall& f : faelle) {
        Ergebnis e = Rechne(f.text, f.x);
        ASSERT_TRUE(e.uebersetzt) << f.text;
        EXPECT_TRUE(e.ok) << f.text;
        // The tolerance is absolute near 0 and relative for large values: 1e-9 for an expected 0,
        // about 2e-6 for 2000.
        EXPECT_NEAR(e.wert, f.erwartet, 1e-9 * (1 + std::fabs(f.erwartet))) << f.text;
    }
}

TEST(Formel, CompileErrors) {
    // A sign may open a formula or a parenthesis but not follow an operator: "2*-3" is refused
    // here, while "2*(-3)" compiles in the table above. Multiplication is never implied ("2x",
    // "2(3)"), and "e2" lacks the digits before the exponent.
    const char* faelle[] = {
        "",
        "()",
        "sin()",
        "3+",
        "2 3",
        "2*-3",
        "2^-1",
        "e2",
        "1.2.3",
        "2x",
        "2(3)",
        "(2)(3)",
        "sinus(x)",
        "sin x",
        "sin(x",
        "(1+2",
        "*2",
        "y",
        "x#1",
        // A ")" that closes nothing is an error, not the end of the formula.
        "1)+2",
        "x)",
        "(1))",
    };
    for (const char* text : faelle)
        EXPECT_FALSE(Rechne(text).uebersetzt) << text;
}

TEST(Formel, EvaluationErrorsGiveZeroAndNeverANonFiniteValue) {
    struct Fall {
        const char* text;
        double x;
    };
    // These compile and fail only when evaluated. 1/1e-40 would still be a finite double, so tiny
    // divisors must be refused explicitly. In "ln(0)+x" and "cosh(x)*0" the failure of one part
    // has to survive the operation that follows it.
    const Fall faelle[] = {
        {"1/0", 0},        {"1/x", 1e-40},    {"ln(0)", 0},       {"log(-1)", 0},
        {"sqrt(-1)", 0},   {"ln(0)+x", 1},    {"x+1/0", 1},       {"asin(2)", 0},
        {"acos(-1.5)", 0}, {"acosh(0.5)", 0}, {"exp(1000)", 0},   {"sinh(1000)", 0},
        {"10^400", 0},     {"0^(-1)", 0},     {"(-8)^(1/3)", 0},  {"tan(x)", kPi / 2},
        {"x^0.5", -4},     {"2e400", 0},      {"cosh(x)*0", 800},
    };
    for (const Fall& f : faelle) {
        Ergebnis e = Rechne(f.text, f.x);
        ASSERT_TRUE(e.uebersetzt) << f.text;
        // Wrapped in std::string because == on two char pointers would compare addresses, not
        // characters.
        if (std::string(f.text) == "tan(x)") {
            // tan at the rounded pi/2 is huge but finite.
            EXPECT_TRUE(std::isfinite(e.wert));
            continue;
        }
        EXPECT_FALSE(e.ok) << f.text;
        EXPECT_EQ(e.wert, 0.0) << f.text;
    }
}

TEST(Formel, AVariableTakesTheSameValueEverywhereAndOnEveryEvaluation) {
    int16_t ok = 0;
    TFormelParser p("x*x-2*x+z", "x", "z", "r", "w", ok);
    ASSERT_EQ(ok, 1);
    for (double x : {-2.0, 0.0, 3.5}) {
        // Starts at 0 on each pass, so a 1 left by the previous evaluation cannot satisfy the
        // check below.
        int16_t e = 0;
        EXPECT_DOUBLE_EQ(p.Auswerten(x, 1.0, 0, 0, e), x * x - 2 * x + 1.0);
        EXPECT_EQ(e, 1);
    }
    // Names and text compare lower-case; only the four names are variables.
    TFormelParser q("W1+w2", "W1", "w2", "v3", "v4", ok);
    ASSERT_EQ(ok, 1);
    int16_t e = 0;
    EXPECT_DOUBLE_EQ(q.Auswerten(1, 2, 0, 0, e), 3);
}

TEST(Formel, PostfixTextOfTheParse) {
    int16_t ok = 0;
    TFormelParser p("a+b-c", "a", "b", "c", "d", ok);
    ASSERT_EQ(ok, 1);
    EXPECT_STREQ(p.Postfix(), "a b + c -");
    TFormelParser q("-x^2", "x", "b", "c", "d", ok);
    ASSERT_EQ(ok, 1);
    // The leading sign becomes a subtraction from 0 that is grouped before the power, which is why
    // "-2^2" gives 4 in the table of values.
    EXPECT_STREQ(q.Quelltext(), "((0-x)^2)");
    EXPECT_STREQ(q.Postfix(), "0 x - 2 ^");
}

TEST(Formel, TextsTooLongOrTooDeepAreRefusedWithoutOverflow) {
    // 255 characters are accepted as text, more are refused.
    std::string summe = "1";
    // Each "+1" adds two characters, so the sum ends at exactly 255: 128 ones and 127 plus signs,
    // worth (255+1)/2 = 128.
    while (summe.size() + 2 <= 255)
        summe += "+1";
    Ergebnis e = Rechne(summe);
    ASSERT_TRUE(e.uebersetzt);
    EXPECT_DOUBLE_EQ(e.wert, (summe.size() + 1) / 2.0);
    EXPECT_FALSE(Rechne(summe + "+1").uebersetzt);

    std::string produkt = "1";
    while (produkt.size() + 2 <= 255)
        produkt += "*1";
    // Each parenthesised operator nests one group deeper: 127 of them are too deep.
    EXPECT_FALSE(Rechne(produkt).uebersetzt);
    // The first 99 characters are 50 ones joined by 49 operators; the odd length makes the cut
    // fall behind a digit, so the text stays a complete formula.
    EXPECT_TRUE(Rechne(produkt.substr(0, 99)).uebersetzt);

    // 127 + 1 + 127 = 255 characters, still a permitted length, so the refusal must come from the
    // nesting depth.
    std::string tief(127, '(');
    tief += "1";
    tief += std::string(127, ')');
    EXPECT_FALSE(Rechne(tief).uebersetzt);
    std::string flach(40, '(');
    flach += "1";
    flach += std::string(40, ')');
    EXPECT_TRUE(Rechne(flach).uebersetzt);
}

} // namespace
