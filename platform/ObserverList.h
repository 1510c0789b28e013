#pragma once
// The observers of one subject, told in the order they came. An observer may come or go while the
// others are told: a telling goes through the list as it was when it began, skipping any that has
// gone since. A telling copies nothing and allocates nothing: one that goes while a telling runs
// leaves an empty place, closed up once the outermost telling ends.

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename Observer>
class ObserverList {
  public:
    // Adding one twice keeps one.
    void Add(Observer* observer) {
        if (!Holds(observer)) observers_.push_back(observer);
    }
    void Remove(Observer* observer) {
        if (telling_ == 0) {
            observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
            return;
        }
        std::replace(observers_.begin(), observers_.end(), observer, static_cast<Observer*>(nullptr));
        gone_ = true;
    }
    template <typename Call>
    void Tell(Call call) const {
        const Telling telling(*this);
        // Those added meanwhile wait for the next telling.
        const size_t count = observers_.size();
        for (size_t i = 0; i < count; ++i)
            if (Observer* observer = observers_[i]) call(*observer);
    }

  private:
    // Counts the tellings under way; the last to end closes up the places left empty, also when
    // an observer threw.
    class Telling {
      public:
        explicit Telling(const ObserverList& list) : list_(list) { ++list_.telling_; }
        ~Telling() {
            if (--list_.telling_ == 0 && list_.gone_) {
                list_.observers_.erase(std::remove(list_.observers_.begin(), list_.observers_.end(), nullptr),
                                       list_.observers_.end());
                list_.gone_ = false;
            }
        }
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

      private:
        const ObserverList& list_;
    };

    bool Holds(Observer* observer) const {
        return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
    }

    mutable std::vector<Observer*> observers_;
    mutable int telling_ = 0;
    mutable bool gone_ = false;
};
