// A player's card: its called numbers marked, what each row still needs, whether it is in
// play, the latest number, the prizes it has won in the game and over the night; each prize
// of the room told for a while as it falls (this card's own unmistakably), and the game's end
// with its winners.
'use strict';

(() => {
  const card = Number(document.body.dataset.card);
  const rows = [...document.querySelectorAll('#card tr')].map(
      (row) => [...row.querySelectorAll('td[data-n]')]);
  const state = document.getElementById('state');
  const needs = document.getElementById('needs');
  const latest = document.getElementById('latest');
  const count = document.getElementById('count');
  const won = document.getElementById('won');
  const title = document.getElementById('title');
  const news = document.getElementById('news');
  const over = document.getElementById('over');
  const overTitle = document.getElementById('over-title');
  const winners = document.getElementById('winners');
  const yourNight = document.getElementById('night');

  function draw() {
    tellFallen();
    const calls = game.calls;
    const called = new Set(calls);
    const last = calls.length > 0 ? calls[calls.length - 1] : 0;
    const lines = rows.map((cells, index) => {
      let missing = 0;
      for (const cell of cells) {
        const number = Number(cell.dataset.n);
        cell.classList.toggle('called', called.has(number) && number !== last);
        cell.classList.toggle('latest', number === last);
        if (!called.has(number)) missing += 1;
      }
      return listItem(missing === 0 ? text('row-full', {R: index + 1}) :
          text('row-needs', {R: index + 1, M: missing}), missing === 0 ? 'full' : '');
    });
    needs.replaceChildren(...lines);
    const playing = game.inPlay.has(card);
    state.textContent = text(playing ? 'in-play' : 'not-in-play');
    state.className = playing ? 'state playing' : 'state out';
    latest.textContent = last > 0 ? String(last) : '\u2013';
    latest.classList.toggle('mine', rows.some((cells) =>
      cells.some((cell) => Number(cell.dataset.n) === last)));
    count.textContent = text('call-count', {K: calls.length});
    title.textContent = gameTitle();
    const mine = game.prizes.filter((prize) => prize.cards.includes(card));
    won.replaceChildren(...(mine.length === 0 ? [listItem(text('none-yet'), 'none')] : mine.map(
        (prize) => listItem(text('prize-card', {PRIZE: prizeName(prize.kind, prize.place, game.list),
          K: prize.call}), 'prize'))));
    const scores = nightScores();
    const ours = scores.find(([number]) => number === card);
    yourNight.textContent = ours ? text('your-night', {PRIZES: nightText(ours[1])}) : '';
    yourNight.hidden = !ours;
    // The game's end with its winners, or the night's with its scores, until the next game.
    const end = endTitle();
    document.body.classList.toggle('night-over', night.over);
    if (night.over) document.body.classList.remove('offline');
    over.hidden = end === '';
    overTitle.textContent = end;
    winners.replaceChildren(...(night.over ?
      scores.map(([number, prizes]) => listItem(text('prize-news',
          {PRIZE: text('card', {N: number}), CARDS: nightText(prizes)}), number === card ? 'mine' : '')) :
      places().map((place) => listItem(text('prize-news', {PRIZE: place.name,
        CARDS: place.cards.length > 0 ? cardList(place.cards) : text('no-winner')}),
      place.cards.includes(card) ? 'mine' : ''))));
  }

  // A prize as it falls, for a while at the top: who won what, or that this card won. Only
  // those of the latest call are told, as on the board.
  let fallen = [];
  function tellFallen() {
    for (const id of fallen) {
      const prize = game.prizes.find((won) => won.id === id);
      if (!prize || prize.call !== game.calls.length) continue;
      const name = prizeName(prize.kind, prize.place, game.list);
      const ours = prize.cards.includes(card);
      news.append(listItem(ours ? text('you-won', {PRIZE: name}) :
        text('prize-news', {PRIZE: name, CARDS: cardList(prize.cards)}), ours ? 'mine' : ''));
      news.classList.toggle('mine', news.querySelector('.mine') !== null);
      showForAWhile(news);
    }
    fallen = [];
  }
  function onEvent(event, id) {
    if (event.type === 'game') {
      news.hidden = true;
      news.replaceChildren();
    }
    if (event.type === 'prize') fallen.push(id);
  }

  followGame(draw, onEvent);
})();
