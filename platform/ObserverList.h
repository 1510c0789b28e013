#pragma once
// The observers of one subject, told in the order they came. An observer may come or go while the
// others are told: a telling goes through the list as it was when it began, skipping any that has
// gone since.

#include <algorithm>
#include <vector>

template <typename Observer>
class ObserverList {
  public:
    // Adding one twice keeps one.
    void Add(Observer* observer) {
        if (!Holds(observer)) observers_.push_back(observer);
    }
    void Remove(Observer* observer) {
        observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
    }
    template <typename Call>
    void Tell(Call call) const {
        const std::vector<Observer*> observers = observers_;
        for (Observer* observer : observers)
            if (Holds(observer)) call(*observer);
    }

  private:
    bool Holds(Observer* observer) const {
        return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
    }

    std::vector<Observer*> observers_;
};
