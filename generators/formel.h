#pragma once
// The formula compiler: turns a text such as "cos(r)*10/(r+1)" into a tree of expression nodes
// over up to four named variables, which is then evaluated many times. Compiling lower-cases
// the text, wraps leading signs, parenthesises the operators by precedence, parses the text
// into a postfix text and builds the tree from the end of that text.

#include <cstdint>
#include <memory>
#include <vector>

// An expression node. Evaluation errors clear the shared flag; a node that fails returns 0.
class TFormelknoten {
public:
    virtual ~TFormelknoten() = default;
    virtual double Auswerten(int16_t& ok) {
        (void)ok;
        return 0.0;
    }
};

// A node with one argument (the functions).
class TFunktionsknoten : public TFormelknoten {
public:
    explicit TFunktionsknoten(TFormelknoten* argument) : argument_(argument) {}
    void SetArgument(TFormelknoten* argument) { argument_ = argument; }

protected:
    TFormelknoten* argument_;
};

// A node with two arguments (the operators).
class TOperatorknoten : public TFormelknoten {
public:
    TOperatorknoten(TFormelknoten* links, TFormelknoten* rechts) : links_(links), rechts_(rechts) {}
    void SetArgumente(TFormelknoten* links, TFormelknoten* rechts) {
        links_ = links;
        rechts_ = rechts;
    }

protected:
    TFormelknoten* links_;
    TFormelknoten* rechts_;
};

class TKonstantenknoten : public TFormelknoten {
public:
    explicit TKonstantenknoten(double wert) : wert_(wert) {}
    double Auswerten(int16_t&) override { return wert_; }

private:
    double wert_;
};

class TVariablenknoten : public TFormelknoten {
public:
    void SetWert(double wert) { wert_ = wert; }
    double Auswerten(int16_t&) override { return wert_; }

private:
    double wert_ = 0.0;
};

class TFormelParser {
public:
    // Longest formula text (bytes); the rewritten text and the postfix text get buffers
    // that the rewriting of such a text cannot outgrow, and a compile that would is refused.
    static constexpr int kTextMax = 255;
    static constexpr int kQuellMax = 1023;
    static constexpr int kPostfixMax = 2047;
    // Deepest nesting of groups and calls (parenthesised operators included) a compile takes.
    static constexpr int kTiefeMax = 100;

    // Compiles text with the four variable names; ok 1 when the tree was built.
    TFormelParser(const char* text, const char* name1, const char* name2, const char* name3,
                  const char* name4, int16_t& ok);
    ~TFormelParser();
    TFormelParser(const TFormelParser&) = delete;
    TFormelParser& operator=(const TFormelParser&) = delete;

    // The formula's value for the four variable values; ok 0 (and 0.0) when an evaluation
    // error occurred anywhere in the tree. Only for a compiler whose compile succeeded.
    double Auswerten(double w1, double w2, double w3, double w4, int16_t& ok);

    // The postfix text of the last compile (tokens separated by blanks), for tests.
    const char* Postfix() const { return postfix_; }
    // The rewritten formula text, for tests.
    const char* Quelltext() const { return quelltext_; }

private:
    int16_t Uebersetze();
    void ErsetzeVorzeichen();
    void KlammereVorzeichen(int pos);
    void KlammereOperatoren();
    void KlammereOperator(char op);
    void Ausdruck();
    bool Zahl();
    bool Pi();
    bool Operation();
    bool Funktion();
    bool Variable();
    bool Klammer();
    void Erfordere(char c);
    void PruefeFolge();
    bool IstOperator(int pos) const;
    void FuegeEin(char c, int pos);
    void Schreibe(const char* token);
    TFormelknoten* BaueBaum(int& ende, int16_t& ok, int tiefe);
    template <class T, class... A> T* Neu(A... argumente);

    char namen_[4][256] = {};
    TVariablenknoten* variablen_[4] = {};
    int16_t fehler_ = 0;
    char quelltext_[kQuellMax + 1] = "";
    int16_t position_ = 0;
    char postfix_[kPostfixMax + 1] = "";
    TFormelknoten* wurzel_ = nullptr;

    int laenge_ = 0;                                     // length of quelltext_
    int tiefe_ = 0;                                      // current nesting of the parse
    int postLen_ = 0;                                    // length of postfix_
    std::vector<std::unique_ptr<TFormelknoten>> knoten_; // every node, owned once
};
