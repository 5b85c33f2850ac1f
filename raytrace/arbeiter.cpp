/*
 * Spreads the numbered calls of one task over sleeping threads. An owner claims the pool through
 * besetzt_, stores the task and its counters, then raises generation_ to wake the threads. They
 * take numbers by counting frei_ down and report back through laufend_; once that is 0 the owner
 * gives the pool up.
 */
#include "raytrace/arbeiter.h"

#include <algorithm>
#include <system_error>

TArbeiterPool& TArbeiterPool::Gemeinsam() {
    static TArbeiterPool pool;
    return pool;
}

TArbeiterPool& TArbeiterPool::Nachlauf() {
    static TArbeiterPool pool;
    return pool;
}

TArbeiterPool::~TArbeiterPool() {
    // Set before the generation rises, or a woken thread could miss it, sleep again and block the
    // join.
    ende_ = true;
    generation_.fetch_add(1);
    generation_.notify_all();
    for (std::thread& t : faeden_)
        t.join();
}

int TArbeiterPool::Bereitstellen(int n) {
    std::lock_guard<std::mutex> l(m_);
    if (n > static_cast<int>(faeden_.size())) faeden_.reserve(static_cast<size_t>(n));
    while (static_cast<int>(faeden_.size()) < n) {
        // A new thread waits for the next task: the one running now has its threads.
        const uint32_t gesehen = generation_.load();
        try {
            faeden_.emplace_back([this, gesehen] { Arbeite(gesehen); });
        } catch (const std::system_error&) {
            break;
        }
    }
    return static_cast<int>(faeden_.size());
}

void TArbeiterPool::Arbeite(uint32_t gesehen) {
    for (;;) {
        generation_.wait(gesehen);
        gesehen = generation_.load();
        if (ende_) return;
        // A thread woken late may find no number left.
        NimmNummer();
    }
}

bool TArbeiterPool::NimmNummer() {
    // The old value is the claim: with anzahl_ 3, takers see 3, 2, 1 and run 0, 1, 2.
    const int rest = frei_.fetch_sub(1);
    if (rest <= 0) return false;
    (*aufgabe_)(anzahl_ - rest);
    if (laufend_.fetch_sub(1) == 1) laufend_.notify_all();
    return true;
}

bool TArbeiterPool::TAuftrag::Starte(int n, std::function<void(int)> aufgabe) {
    Warte();
    if (n <= 0) return false;
    {
        std::lock_guard<std::mutex> l(pool_.m_);
        if (pool_.faeden_.empty()) return false;
    }
    bool besetzt = false;
    if (!pool_.besetzt_.compare_exchange_strong(besetzt, true)) return false;
    besitzt_ = true;
    aufgabe_ = std::move(aufgabe);
    pool_.aufgabe_ = &aufgabe_;
    pool_.anzahl_ = n;
    // Set before frei_, since a thread still awake from an earlier task may take a number before
    // the generation rises.
    pool_.laufend_ = n;
    // The numbers are published last: a thread that takes one sees the task.
    pool_.frei_ = n;
    pool_.generation_.fetch_add(1);
    pool_.generation_.notify_all();
    return true;
}

void TArbeiterPool::TAuftrag::Abschliessen() {
    if (!besitzt_) return;
    while (pool_.NimmNummer()) {
    }
    Warte();
}

void TArbeiterPool::TAuftrag::Warte() {
    if (!besitzt_) return;
    // Of 5 numbers with 2 begun, this withdraws 3 and leaves 2 to wait for. Late threads can have
    // pushed frei_ below 0, hence the test.
    const int rest = pool_.frei_.exchange(0);
    if (rest > 0) pool_.laufend_.fetch_sub(rest);
    for (int n = pool_.laufend_.load(); n != 0; n = pool_.laufend_.load())
        pool_.laufend_.wait(n);
    pool_.aufgabe_ = nullptr;
    aufgabe_ = nullptr;
    besitzt_ = false;
    // Released last, because the next owner may write the pool's aufgabe_ at once.
    pool_.besetzt_ = false;
}

void ParallelFuer(int faeden, int n, const std::function<void(int)>& aufgabe) {
    if (n <= 0) return;
    std::atomic<int> naechste{0};
    // Ignores its own number and draws indices from naechste, so a refused Starte simply leaves
    // all of them to the caller.
    auto nimm = [&](int) {
        for (int i = naechste.fetch_add(1); i < n; i = naechste.fetch_add(1))
            aufgabe(i);
    };
    const int helfer = std::min(faeden, n) - 1;
    TArbeiterPool::TAuftrag auftrag(TArbeiterPool::Gemeinsam());
    if (helfer > 0) auftrag.Starte(helfer, nimm);
    nimm(0);
    auftrag.Warte();
}
