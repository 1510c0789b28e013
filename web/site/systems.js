// The colour each satellite system is drawn in, the same in the sky plot, the bars and the legend.

const kColours = {
  GPS: '#1f6fb4',
  GLONASS: '#c62828',
  Galileo: '#2e8b3a',
  BeiDou: '#e07000',
  QZSS: '#8e44ad',
  SBAS: '#795548',
  NavIC: '#00838f',
};

export function systemColour(system) {
  return kColours[system] || '#6b6b6b';
}

export function systemClass(system) {
  return Object.prototype.hasOwnProperty.call(kColours, system) ? 'sys-' + system : 'sys-other';
}
