#pragma once
// Worker threads kept for the life of the program. Starting fifteen threads takes one to two
// milliseconds, a twentieth of a short picture; the pool starts them once, while the first
// picture is prepared, and every later picture and frame reuses them. The threads sleep on an
// atomic and are woken all at once, so that none waits for another to take its share.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TArbeiterPool {
public:
    // The program's pool.
    static TArbeiterPool& Gemeinsam();
    // The program's pool for work after a picture, which only gives memory and files back.
    static TArbeiterPool& Nachlauf();

    TArbeiterPool() = default;
    ~TArbeiterPool();
    TArbeiterPool(const TArbeiterPool&) = delete;
    TArbeiterPool& operator=(const TArbeiterPool&) = delete;

    // Starts threads until there are n; the number there is, which is smaller when the system
    // gives no further thread.
    int Bereitstellen(int n);

    // One owner's use of the pool: a task run by several threads at once, each with its own
    // number, until the owner waits for it.
    class TAuftrag {
    public:
        explicit TAuftrag(TArbeiterPool& pool) : pool_(pool) {}
        ~TAuftrag() { Warte(); }
        TAuftrag(const TAuftrag&) = delete;
        TAuftrag& operator=(const TAuftrag&) = delete;
        // Has aufgabe(0) to aufgabe(n - 1) run on the pool's threads; false (and nothing runs)
        // when the pool has no thread or runs another owner's task, which may be this
        // thread's own further up.
        bool Starte(int n, std::function<void(int)> aufgabe);
        // Takes back the numbers no thread has begun and waits until the begun ones have
        // returned.
        void Warte();
        // Runs the numbers no thread has begun on this thread and waits until the begun ones
        // have returned.
        void Abschliessen();

    private:
        TArbeiterPool& pool_;
        bool besitzt_ = false; // the pool, while the task runs
        std::function<void(int)> aufgabe_;
    };

private:
    void Arbeite(uint32_t gesehen);
    // Takes a number of the running task and runs it; false when none was left.
    bool NimmNummer();

    std::mutex m_;                     // starting threads
    std::atomic<bool> besetzt_{false}; // a task runs
    std::vector<std::thread> faeden_;
    // A new task (or the end) is published by counting up the generation.
    std::atomic<uint32_t> generation_{0};
    std::atomic<bool> ende_{false};
    const std::function<void(int)>* aufgabe_ = nullptr;
    std::atomic<int> frei_{0};    // numbers not yet taken, counted down by the takers
    int anzahl_ = 0;              // numbers of the task
    std::atomic<int> laufend_{0}; // numbers not yet returned or taken back
};

// Runs aufgabe(0) to aufgabe(n - 1), each once, on at most faeden threads: the program's pool's
// and the caller's, which takes part and returns when all have returned. Alone when faeden is 1
// or the pool is busy.
void ParallelFuer(int faeden, int n, const std::function<void(int)>& aufgabe);
