/*
 * Turns formula text into a tree of nodes and evaluates it. The compile rewrites quelltext_ in
 * place, inserting parentheses until the parser needs no precedence rules, then writes the tokens
 * to postfix_ and builds the tree backwards from its end. Each stage relies on the one before it
 * and is skipped once fehler_ is set. Nodes refer to each other by plain pointers, while knoten_
 * owns them all for the parser's lifetime. Evaluation reports errors through a separate ok flag
 * that nodes clear but do not set.
 */
#include "generators/formel.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dialogs/dialog_hilfen.h"
#include "platform/kernel/crt.h"

namespace {

// A value is good when it is finite; anything else is an evaluation error.
double Ergebnis(double wert, int16_t& ok) {
    // ok is left alone on success, so an error from a deeper node is not covered up by a good
    // result further up.
    if (std::isfinite(wert)) return wert;
    ok = 0;
    return 0.0;
}

double Fehler(int16_t& ok) {
    ok = 0;
    return 0.0;
}

using Rechnung = double (*)(double x, int16_t& ok);

// Links a keyword to its rule. The parser matches wort as a prefix of the text, the tree builder
// as a whole token.
struct Schluesselwort {
    const char* wort;
    Rechnung rechnung;
};

// Tried in this order as prefixes, so "sinh" is never read as "sin" and an h.
const Schluesselwort kFunktionen[] = {
    {"sinh", [](double x, int16_t& ok) { return Ergebnis(std::sinh(x), ok); }},
    {"cosh", [](double x, int16_t& ok) { return Ergebnis(std::cosh(x), ok); }},
    {"tanh", [](double x, int16_t& ok) { return Ergebnis(std::tanh(x), ok); }},
    {"asinh",
     [](double x, int16_t& ok) { return Ergebnis(std::log(x + std::sqrt(x * x + 1)), ok); }},
    {"acosh",
     [](double x, int16_t& ok) {
         // Below 1 the root or the logarithm has no real value, so the argument is refused before
         // the calculation.
         return x >= 1.0 ? Ergebnis(std::log(x + std::sqrt(x * x - 1)), ok) : Fehler(ok);
     }},
    {"sin", [](double x, int16_t& ok) { return Ergebnis(std::sin(x), ok); }},
    {"cos", [](double x, int16_t& ok) { return Ergebnis(std::cos(x), ok); }},
    {"tan", [](double x, int16_t& ok) { return Ergebnis(std::tan(x), ok); }},
    {"asin",
     [](double x, int16_t& ok) {
         return x >= -1.0 && x <= 1.0 ? Ergebnis(std::asin(x), ok) : Fehler(ok);
     }},
    {"acos",
     [](double x, int16_t& ok) {
         return x >= -1.0 && x <= 1.0 ? Ergebnis(std::acos(x), ok) : Fehler(ok);
     }},
    {"atan", [](double x, int16_t& ok) { return Ergebnis(std::atan(x), ok); }},
    {"sqrt",
     [](double x, int16_t& ok) { return x >= 0.0 ? Ergebnis(std::sqrt(x), ok) : Fehler(ok); }},
    {"sgn", [](double x, int16_t&) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); }},
    {"abs", [](double x, int16_t&) { return x < 0.0 ? -x : x; }},
    {"exp", [](double x, int16_t& ok) { return Ergebnis(std::exp(x), ok); }},
    {"ln", [](double x, int16_t& ok) { return x > 0.0 ? Ergebnis(std::log(x), ok) : Fehler(ok); }},
    {"log",
     [](double x, int16_t& ok) { return x > 0.0 ? Ergebnis(std::log10(x), ok) : Fehler(ok); }},
    {"floor", [](double x, int16_t& ok) { return Ergebnis(std::floor(x), ok); }},
    {"ceil", [](double x, int16_t& ok) { return Ergebnis(std::ceil(x), ok); }},
};

// One node class for every function keyword: the argument first, then the keyword's rule.
class TRechenknoten : public TFunktionsknoten {
public:
    TRechenknoten(TFormelknoten* argument, Rechnung rechnung)
        : TFunktionsknoten(argument), rechnung_(rechnung) {}
    double Auswerten(int16_t& ok) override {
        // A failed argument arrives as 0.0 and is still calculated with: exp(ln(-1)) yields 1
        // here, but ok remains 0 and the parser's Auswerten discards the value.
        double x = argument_->Auswerten(ok);
        return rechnung_(x, ok);
    }

private:
    Rechnung rechnung_;
};

// Both operands may be finite and the sum still overflow, so the result is checked as well. The
// same holds for the other operators.
class TPlusknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        return Ergebnis(a + rechts_->Auswerten(ok), ok);
    }
};

class TMinusknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        return Ergebnis(a - rechts_->Auswerten(ok), ok);
    }
};

class TMalknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        return Ergebnis(a * rechts_->Auswerten(ok), ok);
    }
};

class TDurchknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        double b = rechts_->Auswerten(ok);
        // A divisor within 1e-32 of zero is an error, and so is NaN, which fails both comparisons.
        if (b > 1e-32 || b < -1e-32) return Ergebnis(a / b, ok);
        return Fehler(ok);
    }
};

class TPotenzknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        double b = rechts_->Auswerten(ok);
        // A negative base has a real power only for a whole exponent.
        if (a < 0.0 && b != std::floor(b)) return Fehler(ok);
        return Ergebnis(std::pow(a, b), ok);
    }
};

// The operator "e" scales by a power of ten: 2e3 is 2 * 10^3 = 2000. Its right side may be any
// operand, also a fraction or a group.
class TZehnerpotenzknoten : public TOperatorknoten {
public:
    using TOperatorknoten::TOperatorknoten;
    double Auswerten(int16_t& ok) override {
        double a = links_->Auswerten(ok);
        double b = rechts_->Auswerten(ok);
        return Ergebnis(a * std::pow(10.0, b), ok);
    }
};

bool IstBuchstabe(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 count as letters, so an "e" in front of an accented letter is not taken for
    // the operator.
    return std::isalpha(u) || u >= 0x80;
}

bool IstZiffer(char c) {
    return c >= '0' && c <= '9';
}

void Klein(char* text) {
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

} // namespace

// Creates a node and hands it to knoten_. The returned pointer must not be deleted; nodes of a
// tree that failed halfway are released with the parser too.
template <class T, class... A> T* TFormelParser::Neu(A... argumente) {
    auto* k = new T(argumente...);
    knoten_.emplace_back(k);
    return k;
}

TFormelParser::TFormelParser(const char* text, const char* name1, const char* name2,
                             const char* name3, const char* name4, int16_t& ok) {
    // A text too long for the buffer is refused, never cut.
    if (!text || std::strlen(text) > static_cast<size_t>(kTextMax)) {
        // wurzel_ is still null here, so a later Auswerten reports an error instead of using a
        // tree.
        fehler_ = 1;
        ok = 0;
        return;
    }
    std::strcpy(quelltext_, text);
    const char* namen[4] = {name1, name2, name3, name4};
    for (int i = 0; i < 4; ++i)
        KopiereInPuffer(namen_[i], sizeof namen_[i], namen[i]);
    ok = Uebersetze();
    if (!ok) return;
    // These nodes must exist before BaueBaum, which returns them for variable tokens. All uses of
    // a variable share one node, so setting its value once reaches them all.
    for (auto& v : variablen_)
        v = Neu<TVariablenknoten>();
    int ende = postLen_;
    int16_t baumOk = 1;
    // BaueBaum moves ende towards the front as it consumes tokens; 0 afterwards means that all
    // were used.
    wurzel_ = BaueBaum(ende, baumOk, 0);
    // Every token must belong to the one tree.
    if (!baumOk || ende > 0) {
        wurzel_ = nullptr;
        ok = 0;
    }
}

TFormelParser::~TFormelParser() = default;

double TFormelParser::Auswerten(double w1, double w2, double w3, double w4, int16_t& ok) {
    ok = 1;
    if (!wurzel_) {
        ok = 0;
        return 0.0;
    }
    const double werte[4] = {w1, w2, w3, w4};
    // The values live in the tree's own nodes, so evaluations of one parser must not run at the
    // same time.
    for (int i = 0; i < 4; ++i)
        variablen_[i]->SetWert(werte[i]);
    double wert = wurzel_->Auswerten(ok);
    return ok ? wert : 0.0;
}

// ---- Stage 1: the compile ---------------------------------------------------------------------

int16_t TFormelParser::Uebersetze() {
    fehler_ = 0;
    // Text and names are both lowered, which makes matching independent of case for A to Z.
    Klein(quelltext_);
    for (auto& n : namen_)
        Klein(n);
    laenge_ = static_cast<int>(std::strlen(quelltext_));
    position_ = 0;
    postfix_[0] = '\0';
    postLen_ = 0;
    if (laenge_ == 0) fehler_ = 1;
    // Signs come first: "-x" becomes "(0-x)", which gives the minus the left operand that the
    // operator stage looks for.
    if (!fehler_) ErsetzeVorzeichen();
    if (!fehler_) KlammereOperatoren();
    if (!fehler_) {
        tiefe_ = 0;
        Ausdruck();
        // A ")" that closes no group stops the parse early: the rest was never read.
        if (position_ < laenge_) fehler_ = 1;
    }
    if (fehler_) return 0;
    // Drops the blank that Schreibe puts behind the last token; otherwise BaueBaum would find an
    // empty token at the end.
    if (postLen_ > 0) postfix_[--postLen_] = '\0';
    return postLen_ > 0 ? 1 : 0;
}

bool TFormelParser::IstOperator(int pos) const {
    if (pos < 0 || pos >= laenge_) return false;
    char c = quelltext_[pos];
    if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^') return true;
    // An "e" followed by a letter belongs to a word such as "exp"; in "2e3" or "2e(0-3)" it is the
    // operator. At the last position the next character is the terminator.
    return c == 'e' && !IstBuchstabe(quelltext_[pos + 1]);
}

void TFormelParser::FuegeEin(char c, int pos) {
    if (laenge_ >= kQuellMax) {
        fehler_ = 1; // the rewritten text would outgrow its buffer
        return;
    }
    if (pos > laenge_) pos = laenge_;
    // Moves the tail together with its terminator. Everything from pos on shifts right by one, so
    // callers must adjust indices they keep.
    std::memmove(quelltext_ + pos + 1, quelltext_ + pos, static_cast<size_t>(laenge_ - pos + 1));
    quelltext_[pos] = c;
    ++laenge_;
}

// ---- Stage 2: leading signs ---------------------------------------------------------------------

void TFormelParser::ErsetzeVorzeichen() {
    // Running from the right means that insertions shift only characters already handled.
    for (int pos = laenge_ - 1; pos >= 0 && !fehler_; --pos) {
        if (!IstOperator(pos)) continue;
        // A sign leads only at the start, behind "(" or behind "e". In "2*-3" the minus is not
        // wrapped, and the parser later refuses the text; "2*(-3)" compiles.
        if (pos != 0 && quelltext_[pos - 1] != '(' && quelltext_[pos - 1] != 'e') continue;
        char c = quelltext_[pos];
        if (c != '+' && c != '-') {
            fehler_ = 1;
            return;
        }
        KlammereVorzeichen(pos);
    }
}

// Wraps the sign at pos and its operand as "(0-...)". The operand ends at the next operator
// outside inner groups, so the sign binds tighter than a power: "-x^2" becomes "(0-x)^2", which is
// 9 for x = 3.
void TFormelParser::KlammereVorzeichen(int pos) {
    FuegeEin('0', pos);
    FuegeEin('(', pos);
    if (fehler_) return;
    int tiefe = 0;
    // After the two insertions the sign stands at pos + 2 and its operand begins at pos + 3.
    for (int j = pos + 3; j <= laenge_; ++j) {
        char c = quelltext_[j];
        if (c == ')' && tiefe == 0) {
            FuegeEin(')', j);
            return;
        }
        if (c == ')')
            --tiefe;
        else if (c == '(')
            ++tiefe;
        if (tiefe == 0 && (IstOperator(j) || j == laenge_ - 1)) {
            // If the operand runs to the end of the text, the parenthesis goes behind its last
            // character, otherwise in front of the operator found.
            FuegeEin(')', j == laenge_ - 1 && !IstOperator(j) ? j + 1 : j);
            return;
        }
    }
}

// ---- Stage 3: parentheses by precedence ---------------------------------------------------------

void TFormelParser::KlammereOperatoren() {
    // The tightest operator goes first. Its finished groups are then skipped as single operands by
    // the looser ones, so "a*b/c" becomes "(a*(b/c))". Plus and minus need no wrapping, since the
    // parser takes them from left to right.
    for (char op : {'e', '^', '/', '*'}) {
        KlammereOperator(op);
        if (fehler_) return;
    }
}

// Wraps each op with its two operands: "a+b*c" becomes "a+(b*c)". Working from left to right
// groups chains to the left, so 8/4/2 is (8/4)/2 = 1 and 2^3^2 is (2^3)^2 = 64.
void TFormelParser::KlammereOperator(char op) {
    for (int i = 1; i < laenge_ && !fehler_; ++i) {
        if (quelltext_[i] != op || !IstOperator(i)) continue;
        // Left operand: "(" in front of it.
        int tiefe = 0;
        // Walking left, ")" enters a group and "(" leaves it, so tiefe returns to 0 once a whole
        // group is passed. A function name in front of the group then still counts as part of the
        // operand.
        for (int j = i - 1; j >= 0; --j) {
            char c = quelltext_[j];
            if (c == '(' && tiefe == 0) {
                FuegeEin('(', j);
                break;
            }
            if (c == ')')
                --tiefe;
            else if (c == '(')
                ++tiefe;
            if (tiefe == 0 && j > 0 && IstOperator(j)) {
                FuegeEin('(', j + 1);
                break;
            }
            if (j == 0 && tiefe == 0) {
                FuegeEin('(', 0);
                break;
            }
        }
        if (fehler_) return;
        // The "(" inserted on the left has moved the operator one place to the right.
        ++i;
        // Right operand: ")" behind it.
        tiefe = 0;
        for (int j = i + 1; j < laenge_; ++j) {
            char c = quelltext_[j];
            if (c == ')' && tiefe == 0) {
                FuegeEin(')', j);
                break;
            }
            if (c == ')')
                --tiefe;
            else if (c == '(')
                ++tiefe;
            if (tiefe == 0 && IstOperator(j)) {
                FuegeEin(')', j);
                break;
            }
            if (tiefe == 0 && j == laenge_ - 1) {
                FuegeEin(')', j + 1);
                break;
            }
        }
    }
}

// ---- Stage 4: the parse into postfix text -------------------------------------------------------

void TFormelParser::Schreibe(const char* token) {
    int n = static_cast<int>(std::strlen(token));
    // Leaves room for the token and its blank; the terminator has its own byte beyond kPostfixMax.
    if (postLen_ + n + 1 > kPostfixMax) {
        fehler_ = 1; // the postfix text would outgrow its buffer
        return;
    }
    std::memcpy(postfix_ + postLen_, token, static_cast<size_t>(n));
    postLen_ += n;
    postfix_[postLen_++] = ' ';
    postfix_[postLen_] = '\0';
}

void TFormelParser::Erfordere(char c) {
    if (position_ < laenge_ && quelltext_[position_] == c)
        ++position_;
    else
        fehler_ = 1;
}

// After an operand: an operator, ")" or the end.
void TFormelParser::PruefeFolge() {
    if (fehler_ || position_ >= laenge_) return;
    if (quelltext_[position_] == ')' || IstOperator(position_)) return;
    // There is no implied multiplication: "2x" and "2(x)" are refused here.
    fehler_ = 1;
}

// Reads operands and operators until the end or a ")", which it leaves for the caller to consume.
// Groups and function arguments call it again, and kTiefeMax bounds that recursion.
void TFormelParser::Ausdruck() {
    if (++tiefe_ > kTiefeMax) {
        fehler_ = 1;
        return;
    }
    for (;;) {
        if (fehler_) break;
        if (position_ >= laenge_) break;
        char c = quelltext_[position_];
        // Each reader returns false without moving on when the text does not fit, and true when it
        // took the text or set fehler_. Functions come before variables, so a variable named "s"
        // cannot take the start of "sin".
        if (Zahl() || Pi() || Operation() || Funktion() || Variable() || Klammer()) continue;
        if (fehler_ || c == ')') break;
        fehler_ = 1;
        break;
    }
    --tiefe_;
}

bool TFormelParser::Zahl() {
    char c = quelltext_[position_];
    if (!IstZiffer(c) && c != '.') return false;
    // Room for the longest text plus an added leading zero, an added trailing zero and the
    // terminator.
    char zahl[kQuellMax + 3];
    int n = 0;
    if (c == '.') zahl[n++] = '0';
    bool punkt = false;
    while (position_ < laenge_ &&
           (IstZiffer(quelltext_[position_]) || quelltext_[position_] == '.')) {
        if (quelltext_[position_] == '.') {
            if (punkt) fehler_ = 1;
            punkt = true;
        }
        zahl[n++] = quelltext_[position_++];
    }
    // Completes the number for the tree builder: ".5" is written as "0.5" and "5." as "5.0".
    if (zahl[n - 1] == '.') zahl[n++] = '0';
    zahl[n] = '\0';
    Schreibe(zahl);
    PruefeFolge();
    return true;
}

bool TFormelParser::Pi() {
    if (std::strncmp(quelltext_ + position_, "pi", 2) != 0) return false;
    position_ += 2;
    // Written as digits, so the tree builder treats it like any other constant.
    Schreibe("3.141592654");
    PruefeFolge();
    return true;
}

bool TFormelParser::Variable() {
    for (const auto& name : namen_) {
        size_t n = std::strlen(name);
        // An empty name would match everywhere and is skipped. The first fitting name wins, so a
        // name that begins another must come after it: with "r" ahead of "r2", the text "r2" is
        // read as r and refused at the 2.
        if (n == 0 || std::strncmp(quelltext_ + position_, name, n) != 0) continue;
        position_ = static_cast<int16_t>(position_ + n);
        Schreibe(name);
        PruefeFolge();
        return true;
    }
    return false;
}

bool TFormelParser::Funktion() {
    for (const auto& f : kFunktionen) {
        size_t n = std::strlen(f.wort);
        if (std::strncmp(quelltext_ + position_, f.wort, n) != 0) continue;
        position_ = static_cast<int16_t>(position_ + n);
        // A keyword needs its "(" at once, so a variable whose name begins with a keyword cannot
        // be used.
        Erfordere('(');
        if (fehler_) return true;
        if (position_ < laenge_ && quelltext_[position_] == ')') {
            fehler_ = 1;
            return true;
        }
        Ausdruck();
        Erfordere(')');
        if (fehler_) return true;
        // The keyword follows its argument: "sin(x)" becomes "x sin".
        Schreibe(f.wort);
        PruefeFolge();
        return true;
    }
    return false;
}

bool TFormelParser::Klammer() {
    if (quelltext_[position_] != '(') return false;
    ++position_;
    if (position_ < laenge_ && quelltext_[position_] == ')') {
        fehler_ = 1;
        return true;
    }
    // The group itself writes nothing to the postfix text; the order of the tokens already carries
    // the grouping.
    Ausdruck();
    Erfordere(')');
    PruefeFolge();
    return true;
}

bool TFormelParser::Operation() {
    if (!IstOperator(position_)) return false;
    char op[2] = {quelltext_[position_++], '\0'};
    if (position_ >= laenge_) {
        fehler_ = 1;
        return true;
    }
    // Takes exactly one operand and writes the operator behind it, so "a-b+c" becomes "a b - c +",
    // that is (a-b)+c. Tighter operators are already inside parentheses and arrive as one group.
    if (!(Zahl() || Funktion() || Klammer() || Variable() || Pi())) fehler_ = 1;
    if (!fehler_) Schreibe(op);
    return true;
}

// ---- Stage 5: the tree from the end of the postfix text ----------------------------------------

TFormelknoten* TFormelParser::BaueBaum(int& ende, int16_t& ok, int tiefe) {
    // Reached with no tokens left when an operand is missing. Failures still return a constant
    // node, so callers never store a null child.
    if (tiefe > kPostfixMax || ende <= 0) {
        ok = 0;
        ende = 0;
        return Neu<TKonstantenknoten>(0.0);
    }
    // The last token: the characters behind the last blank before ende.
    int anfang = ende;
    while (anfang > 0 && postfix_[anfang - 1] != ' ')
        --anfang;
    char token[kPostfixMax + 1];
    int n = ende - anfang;
    std::memcpy(token, postfix_ + anfang, static_cast<size_t>(n));
    token[n] = '\0';
    // Steps over the blank as well, so the next call starts at the end of the preceding token.
    ende = anfang > 0 ? anfang - 1 : 0;

    if (n > 0 && std::strspn(token, "0123456789.") == static_cast<size_t>(n))
        return Neu<TKonstantenknoten>(crt_strtod(token, nullptr));
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(token, namen_[i]) == 0) return variablen_[i];
    for (const auto& f : kFunktionen)
        if (std::strcmp(token, f.wort) == 0)
            return Neu<TRechenknoten>(BaueBaum(ende, ok, tiefe + 1), f.rechnung);
    if (n == 1 && std::strchr("+-*/^e", token[0])) {
        // Read backwards, the right operand comes first: "8 2 -" gives rechts = 2 and links = 8.
        // The two calls must stay separate statements, because both move ende and C++ does not fix
        // the order in which arguments are evaluated.
        TFormelknoten* rechts = BaueBaum(ende, ok, tiefe + 1);
        TFormelknoten* links = BaueBaum(ende, ok, tiefe + 1);
        switch (token[0]) {
        case '+':
            return Neu<TPlusknoten>(links, rechts);
        case '-':
            return Neu<TMinusknoten>(links, rechts);
        case '*':
            return Neu<TMalknoten>(links, rechts);
        case '/':
            return Neu<TDurchknoten>(links, rechts);
        case '^':
            return Neu<TPotenzknoten>(links, rechts);
        default:
            return Neu<TZehnerpotenzknoten>(links, rechts);
        }
    }
    ok = 0;
    return Neu<TKonstantenknoten>(0.0);
}
